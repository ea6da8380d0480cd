#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary root (DESTDIR),
# the desktop entry and the AppStream metadata validated, --version and
# --help answered without a display, and the installed program started
# offscreen with HOME in a temporary folder: it makes its Config.ini and its
# database under that home, writes nothing beside the executable, and reaches
# the login window.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
BUILD="$1"
VERSION="$2"

TMP="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() { echo "FALHOU: $*" >&2; [ -f "$TMP/log" ] && sed 's/^/  log: /' "$TMP/log" >&2; exit 1; }

DESTDIR="$TMP/raiz" cmake --install "$BUILD" --prefix /usr >/dev/null
USR="$TMP/raiz/usr"
for f in bin/lumerio bin/lumerio-criar-banco share/lumerio/Report/Pedido.fr3 \
         share/icons/hicolor/scalable/apps/lumerio.svg share/icons/hicolor/16x16/apps/lumerio.png \
         share/icons/hicolor/256x256/apps/lumerio.png share/doc/lumerio/copyright share/doc/lumerio/changelog.gz; do
  [ -e "$USR/$f" ] || fail "a instalação não trouxe $f"
done

# Every program in bin has its manual page (lintian warns otherwise).
for prog in "$USR"/bin/*; do
  [ -e "$USR/share/man/man1/$(basename "$prog").1.gz" ] || fail "$(basename "$prog") sem página de manual"
done
[ -e "$USR/bin/lumerio-copia-seguranca" ] || fail "a instalação não trouxe bin/lumerio-copia-seguranca"
# The server machine's preparation: installed, with its page, and answering --help without root.
[ -x "$USR/sbin/lumerio-preparar-servidor" ] || fail "a instalação não trouxe sbin/lumerio-preparar-servidor"
[ -e "$USR/share/man/man8/lumerio-preparar-servidor.8.gz" ] || fail "lumerio-preparar-servidor sem página de manual"
"$USR/sbin/lumerio-preparar-servidor" --help | grep -q 'firebird3.0-server' || fail "lumerio-preparar-servidor --help"

# The README's commands for the installed program name the installed files.
README="$(dirname "$0")/../../README.md"
grep -q 'lumerio-copia-seguranca' "$README" || fail "README sem o exemplo do cron"
while read -r caminho; do
  [ -e "$TMP/raiz$caminho" ] || fail "o README cita $caminho, que a instalação não traz"
done < <(grep -oE '(^| )/[a-z/]+/bin/lumerio[a-z-]*' "$README" | sed 's/^ //' | sort -u)

desktop-file-validate "$USR/share/applications/lumerio.desktop" || fail "lumerio.desktop inválido"
metainfo=("$USR"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[0]}" >"$TMP/appstream" || { cat "$TMP/appstream" >&2; fail "metainfo inválido"; }
grep -q "<release version=\"$VERSION\"" "${metainfo[0]}" || fail "metainfo sem a versão $VERSION"

# --version and --help: no display, no window, no database.
HOME_VAZIO="$TMP/casa-vazia"
mkdir -p "$HOME_VAZIO"
run_bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$HOME_VAZIO" "$USR/bin/lumerio" "$@"; }
[ "$(run_bare --version)" = "Lumerio $VERSION" ] || fail "--version não disse \"Lumerio $VERSION\""
run_bare --help >"$TMP/ajuda" || fail "--help terminou com erro"
grep -q '^Uso: lumerio' "$TMP/ajuda" || fail "--help sem a linha de uso"
grep -q "$HOME_VAZIO/.local/share/Lumerio/Config.ini" "$TMP/ajuda" || fail "--help não mostra o Config.ini da pasta do usuário"
[ -z "$(ls -A "$HOME_VAZIO")" ] || fail "--version ou --help gravaram arquivos em HOME"

# Starts the installed program offscreen with HOME=$CASA, waits for the login
# window and ends it with SIGTERM; its log goes to $TMP/log. (A second start
# reusing the database is the data-module test's case, without a process.)
start_until_login() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$CASA" QT_QPA_PLATFORM=offscreen \
      QT_LOGGING_RULES="lumerio.inicio.info=true" "$USR/bin/lumerio" >"$TMP/log" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q 'janela de entrada aberta' "$TMP/log" && break
    kill -0 "$pid" 2>/dev/null || fail "o programa terminou antes da janela de entrada ($1)"
    sleep 0.1
  done
  grep -q 'janela de entrada aberta' "$TMP/log" || fail "a janela de entrada não abriu em 60 s ($1)"
  kill -TERM "$pid"
  wait "$pid" || fail "o programa não terminou bem com SIGTERM ($1)"
  pid=""
}

# First start: database and Config.ini in the user's data folder, nothing
# beside the executable.
CASA="$TMP/casa"
mkdir -p "$CASA"
touch "$TMP/antes"
start_until_login "primeira partida"
DADOS="$CASA/.local/share/Lumerio"
[ -f "$DADOS/Config.ini" ] || fail "Config.ini não foi criado em $DADOS"
[ -f "$DADOS/DADOS/DADOS.FDB" ] || fail "o banco não foi criado em $DADOS/DADOS"
grep -q "^BancoDeDados=$DADOS/DADOS/DADOS.FDB" "$DADOS/Config.ini" || fail "Config.ini não aponta para o banco novo"
grep -q 'banco de dados criado em' "$TMP/log" || fail "o log não registrou a criação do banco"
novos="$(find "$TMP/raiz" -newer "$TMP/antes" \( -type f -o -type d \) | head -5)"
[ -z "$novos" ] || fail "o programa gravou na pasta instalada: $novos"

echo "instalação conferida em $USR"
