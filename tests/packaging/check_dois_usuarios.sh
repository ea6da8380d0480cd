#!/usr/bin/env bash
# Two OS users on one computer, one after the other, each with the installed
# program (`cmake --install` into a temporary root): each one's first start
# makes its database in its own home and reaches the login window, and each
# one's backup tool copies it; while one's program is open, the same user's
# backup tool is refused with the reason (both meet in that user's lock
# folder). The embedded engine's default folder, /tmp/firebird, belongs to
# whoever made it first (or to the server package's account), which used to
# lock every other user out.
#   check_dois_usuarios.sh BUILD_DIR
# Needs root (it makes two users for the run and removes them); skipped
# (exit 77) otherwise.
set -euo pipefail
BUILD="$1"

if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  echo "precisa de root, useradd e setpriv: pulado"
  exit 77
fi

TMP="$(mktemp -d)"
chmod 755 "$TMP"
USUARIOS=()
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  for u in "${USUARIOS[@]}"; do
    pkill -KILL -u "$u" 2>/dev/null || true
    rm -rf "/tmp/lumerio-firebird-$(id -u "$u" 2>/dev/null || echo x)"
    userdel "$u" 2>/dev/null || true
  done
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() { echo "FALHOU: $*" >&2; [ -f "$TMP/log" ] && sed 's/^/  log: /' "$TMP/log" >&2; exit 1; }

DESTDIR="$TMP/raiz" cmake --install "$BUILD" --prefix /usr >/dev/null
chmod -R a+rX "$TMP/raiz"
USR="$TMP/raiz/usr"

# The command prefix that runs a program as user $1 with its home, without a
# display; setpriv and env run it in place, so a background start's $! is
# the program itself and SIGTERM reaches it.
como() {
  COMO=(setpriv --reuid="$1" --regid="$1" --init-groups -- env -i PATH=/usr/bin:/bin HOME="$TMP/$1"
        LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="lumerio.inicio.info=true")
}

for n in 1 2; do
  u="lmrt$$u$n"
  useradd --no-create-home --home-dir "$TMP/$u" --shell /bin/sh "$u"
  USUARIOS+=("$u")
  mkdir -p "$TMP/$u/copias"
  chown -R "$u:" "$TMP/$u"
done

for u in "${USUARIOS[@]}"; do
  # First start: the database in the user's home, the login window open.
  como "$u"
  "${COMO[@]}" "$USR/bin/lumerio" >"$TMP/log" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q 'janela de entrada aberta' "$TMP/log" && break
    kill -0 "$pid" 2>/dev/null || fail "o programa de $u terminou antes da janela de entrada"
    sleep 0.1
  done
  grep -q 'janela de entrada aberta' "$TMP/log" || fail "a janela de entrada de $u não abriu em 60 s"
  DADOS="$TMP/$u/.local/share/Lumerio"
  [ -f "$DADOS/DADOS/DADOS.FDB" ] || fail "o banco de $u não foi criado em $DADOS/DADOS"

  # The same user's tool while the program is open: refused, with the reason.
  if "${COMO[@]}" "$USR/bin/lumerio-copia-seguranca" "$TMP/$u/copias" >"$TMP/aberto" 2>&1; then
    fail "a cópia de $u foi feita com o Lumerio aberto"
  fi
  grep -q 'aberto por outro programa' "$TMP/aberto" || { cat "$TMP/aberto" >&2; fail "a recusa de $u não diz por quê"; }

  kill -TERM "$pid"
  st=0; wait "$pid" || st=$?
  [ "$st" = 0 ] || fail "o programa de $u não terminou bem com SIGTERM (saída $st)"
  pid=""

  # With the program closed the tool copies the user's database.
  "${COMO[@]}" "$USR/bin/lumerio-copia-seguranca" "$TMP/$u/copias" >"$TMP/log" 2>&1 || fail "a cópia de $u falhou"
  ls "$TMP/$u/copias"/LUMERIO-*.fbk >/dev/null 2>&1 || fail "a cópia de $u não gravou o arquivo"
  echo "$u: primeira partida, recusa com o programa aberto e cópia conferidas"
done
echo "dois usuários conferidos"
