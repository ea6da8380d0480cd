#!/usr/bin/env bash
# Installs what is missing, builds, creates the database at the default path
# of Config.ini when there is none, and starts Lumerio.
source "$(dirname "$0")/common.sh"

install_missing
build_all

BIN="$BUILD/bin"
DB="$BIN/DADOS/DADOS.FDB"
if [ ! -f "$BIN/Config.ini" ] && [ ! -f "$DB" ]; then
  echo ">> Criando o banco de dados em $DB"
  "$BIN/lumerio-criar-banco" "$DB"
fi

echo ">> Iniciando o Lumerio"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo ">> Sem tela gráfica (DISPLAY vazio): iniciando numa tela virtual (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$BIN/lumerio" "$@"
fi
exec "$BIN/lumerio" "$@"
