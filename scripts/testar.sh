#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
source "$(dirname "$0")/common.sh"

install_missing
install_test_locale
build_all

echo ">> Executando os testes (idioma $TEST_LOCALE)"
cd "$BUILD"
# The embedded engine's lock and temporary files of this run go to a folder
# of its own: what an earlier run left behind (a process killed while it held
# a lock) can't stall this one.
FIREBIRD_LOCK="$(mktemp -d /tmp/lumerio-testes.XXXXXX)"
export FIREBIRD_LOCK FIREBIRD_TMP="$FIREBIRD_LOCK"
trap 'rm -rf "$FIREBIRD_LOCK"' EXIT
LANG="$TEST_LOCALE" LC_ALL="$TEST_LOCALE" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
