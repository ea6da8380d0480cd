#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/lumerio_<versão>_amd64.deb (CPack); then checks it with lintian,
# which must report no error.
source "$(dirname "$0")/common.sh"

install_missing
build_all

echo ">> Empacotando"
cd "$BUILD"
rm -f lumerio_*.deb
cpack -G DEB >/dev/null
deb=(lumerio_*_amd64.deb)
[ -f "${deb[0]}" ] || { echo "Erro: o pacote não foi gerado em $BUILD" >&2; exit 1; }

echo ">> Conferindo com lintian"
lintian --fail-on error "${deb[0]}"
echo ">> Pacote pronto: $BUILD/${deb[0]}"
echo "   Instale com: sudo apt install $BUILD/${deb[0]}"
