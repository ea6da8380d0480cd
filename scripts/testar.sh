#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
source "$(dirname "$0")/common.sh"

install_missing
install_test_locale
build_all

echo ">> Executando os testes (idioma $TEST_LOCALE)"
cd "$BUILD"
LANG="$TEST_LOCALE" LC_ALL="$TEST_LOCALE" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
