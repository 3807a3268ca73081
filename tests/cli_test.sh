#!/usr/bin/env bash
# Drives zelvane-cli as a user would: passwords on standard input, a private
# settings file named with --ini, everything in a temporary folder.
set -u
CLI=$(realpath "${1:?usage: cli_test.sh path-to-zelvane-cli}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
INI=$WORK/ZLV.ini
KEY='Kp1-секрет'   # the record-file key: must never show in any output
passed=0
failed=0
CASE=

ok() { passed=$((passed + 1)); }
bad() {
  failed=$((failed + 1))
  echo "FAIL: $CASE: $*"
  echo "  stdout: $(head -c 300 out)"
  echo "  stderr: $(head -c 300 err)"
}
# run EXIT STDIN ARGS...: one call with the test settings file; STDIN takes \n escapes.
run() {
  local want=$1 input=$2
  shift 2
  CASE="$*"
  printf '%b' "$input" | "$CLI" --ini "$INI" "$@" >out 2>err
  local got=$?
  if [[ $got == "$want" ]]; then ok; else bad "exit $got, expected $want"; fi
  if grep -qF -- "$KEY" out err; then bad "the key password was printed"; fi
}
out_has() { if grep -qF -- "$1" out; then ok; else bad "stdout lacks '$1'"; fi; }
out_lacks() { if grep -qF -- "$1" out; then bad "stdout has '$1'"; else ok; fi; }
out_is() { if [[ $(cat out) == "$1" ]]; then ok; else bad "stdout is not '$1'"; fi; }
err_has() { if grep -qF -- "$1" err; then ok; else bad "stderr lacks '$1'"; fi; }
same() { if cmp -s "$1" "$2"; then ok; else bad "$1 and $2 differ"; fi; }
differ() { if cmp -s "$1" "$2"; then bad "$1 and $2 are equal"; else ok; fi; }
missing() { if [[ -e $1 ]]; then bad "$1 exists"; else ok; fi; }

# --- Help and usage errors (exit 2 with a hint to --help) ---
run 0 "" --help
for word in "user add" "user check" ls show add rm export encrypt decrypt generate \
            --show-passwords --generate --user --ini --format; do out_has "$word"; done
while read -r args; do
  run 2 "" $args
  err_has "--help"
done <<'EOF'

frobnicate
user
user delete bob
ls
show file.zlv
rm file.zlv
encrypt only-one
generate extra
ls a.zlv --count 3
add a.zlv --min 8
add a.zlv --password secret
add a.zlv --password=secret
ls a.zlv --name
generate --min 0
generate --max 101
generate --min x
generate --count 0
generate -x
generate --max 4
export a.zlv --format xml
EOF
run 2 "" add a.zlv --password "$KEY"   # refused without echoing the value

# --- Users ---
run 0 "pw-alice\n" user add alice
if grep -qE $'^alice=[0-9A-F]{32}\r?$' "$INI"; then ok; else bad "no check string for alice"; fi
if grep -q 'pw-alice' "$INI"; then bad "the password is in the settings file"; else ok; fi
run 0 "pw-alice\n" user check alice
run 0 "pw-alice\r\n" user check alice    # CR LF ends a line like LF
run 0 "pw-alice" user check alice        # a last line without LF
run 0 "pw-alice\n" user check ALICE      # names match without regard to case
run 1 "pw-alice \n" user check alice     # nothing but the line end is trimmed
err_has "не совпадают"
run 1 "wrong\n" user check alice
err_has "Имя пользователя и пароль не совпадают."
run 1 "pw-alice\n" user check nobody
run 1 "" user check alice                 # no password at all
cp "$INI" ini.before
run 1 "" user add alice                   # an existing name is refused before the password is asked
err_has "уже существует"
same "$INI" ini.before
run 1 "1234567890123\n" user add bob      # 13 characters
err_has "Password is too long"
same "$INI" ini.before
run 0 "123456789012\n" user add bob       # 12 characters
run 0 "123456789012\n" user check bob
run 0 "абвгдежзийкл\n" user add cyr12    # 12 Cyrillic letters are 12 characters, not 24 bytes
run 0 "абвгдежзийкл\n" user check cyr12
run 1 "\n" user add carol                 # empty password
run 1 "pw\n" user add "a=b"               # a name the settings file cannot hold
run 0 "пароль\n" user add "Ёжик"
run 0 "пароль\n" user check "ёжик"
run 1 "pass😀\n" user add dave            # outside Windows-1251, not echoed
if grep -q '😀' err; then bad "a password character was printed"; else ok; fi
run 0 "$KEY\n" user add keeper

# --- encrypt / decrypt ---
printf 'line one\r\nстрока два\r\n' >plain.txt
for b in $(seq 0 255); do printf "\\x$(printf %02x "$b")"; done >>plain.txt
run 0 "$KEY\n" encrypt plain.txt cipher.zlv
differ plain.txt cipher.zlv
run 0 "$KEY\n" decrypt cipher.zlv back.txt
same plain.txt back.txt
run 0 "wrong\n" decrypt cipher.zlv wrong.txt
differ plain.txt wrong.txt
: >empty.txt
run 0 "$KEY\n" encrypt empty.txt empty.zlv
if [[ -e empty.zlv && ! -s empty.zlv ]]; then ok; else bad "empty text must give an empty file"; fi
run 1 "$KEY\n" decrypt no-such.zlv out.txt
err_has "Cannot open file"
missing out.txt
run 1 "$KEY\n" decrypt cipher.zlv no-dir/out.txt     # folder missing
mkdir a-dir
run 1 "$KEY\n" decrypt cipher.zlv a-dir              # OUT is a folder
cp back.txt keep.txt
run 1 "$KEY\n" decrypt no-such.zlv keep.txt          # a failure leaves OUT as it was
same plain.txt keep.txt
run 1 "1234567890123\n" encrypt plain.txt keep.txt
same plain.txt keep.txt
run 1 "wrong\n" encrypt plain.txt keep.txt --user keeper
err_has "не совпадают"
same plain.txt keep.txt
run 0 "$KEY\n" encrypt plain.txt keep.txt --user keeper   # an existing OUT is replaced
same cipher.zlv keep.txt
if ls -A | grep -qvE '^(ZLV.ini|ini.before|out|err|plain.txt|cipher.zlv|back.txt|wrong.txt|empty.txt|empty.zlv|a-dir|keep.txt)$'; then
  bad "leftover files: $(ls -A)"; else ok; fi

# --- The key pair of the settings file ---
printf '[ZLVSettings]\r\nAddKey=1234\r\nMultKey=-77\r\n' >other.ini
CASE="encrypt under another key pair"
printf '%s\n' "$KEY" | "$CLI" --ini other.ini encrypt plain.txt other.zlv 2>err && ok || bad "failed"
differ cipher.zlv other.zlv
printf '%s\n' "$KEY" | "$CLI" --ini other.ini decrypt other.zlv other.txt 2>err && ok || bad "failed"
same plain.txt other.txt
mkdir папка
CASE="a settings file in a folder with a Cyrillic name"
printf 'pw\n' | "$CLI" --ini папка/ZLV.ini user add "Пётр" 2>err && ok || bad "failed"
if grep -q "Пётр" папка/ZLV.ini; then bad "the name must be Windows-1251 in the file"; else ok; fi
printf 'pw\n' | "$CLI" --ini папка/ZLV.ini user check "пётр" 2>err && ok || bad "failed"
printf '[ZLVSettings]\r\nAddKey=0\r\n' >bad.ini
CASE="a zero AddKey"
printf '%s\n' "$KEY" | "$CLI" --ini bad.ini decrypt cipher.zlv x.txt 2>err
[[ $? == 1 ]] && ok || bad "exit must be 1"
missing x.txt

# --- Records: add, ls, show, rm, export ---
run 0 "$KEY\nrec-pw-1\n" add r.zlv --name "Иван" --resource "mail.example" \
  --note 'say "hi" \ back' --start 01.02.2024
out_is 1
run 0 "$KEY\n" add r.zlv --name bob --generate --upper --no-lower --no-digits --min 12 --max 12
out_is 2
run 0 "$KEY\nrec-pw-3\n" add r.zlv --name ann --user keeper
out_is 3
run 0 "$KEY\n" ls r.zlv
for text in № Имя Пароль Ресурс Начало Окончание Описание Иван mail.example bob ann '******'; do
  out_has "$text"
done
out_lacks rec-pw-1
run 0 "$KEY\n" ls r.zlv --show-passwords
out_has rec-pw-1
out_has rec-pw-3
run 0 "$KEY\n" show r.zlv 1
for text in "№: 1" "Имя: Иван" "Пароль: ******" "Ресурс: mail.example" "Начало действия: 01.02.2024" \
            "Окончание действия: .  ." 'Описание: say "hi" \ back'; do out_has "$text"; done
run 0 "$KEY\n" show r.zlv 3 --show-passwords
out_has "Пароль: rec-pw-3"
out_has "Описание: "
run 1 "$KEY\n" show r.zlv 9
run 0 "$KEY\n" export r.zlv --format json
if python3 - <<'EOF'; then ok; else bad "JSON export"; fi
import json, re
records = json.load(open("out", encoding="utf-8"))
assert [r["number"] for r in records] == ["1", "2", "3"], records
first = records[0]
assert first == {"number": "1", "name": "Иван", "password": "rec-pw-1", "resource": "mail.example",
                 "start": "01.02.2024", "end": ".  .", "note": 'say "hi" \\ back'}, first
assert re.fullmatch(r"[A-Z]{12}", records[1]["password"]), records[1]
assert records[2]["note"] == "", records[2]
EOF
run 0 "$KEY\n" export r.zlv
out_has "	Иван"
# A foreign file with two fields beyond the six: the JSON export keeps them.
printf '7\r\n\ta\r\n\tb\r\n\tc\r\n\td\r\n\te\r\n\tf\r\n\tg\r\n\tЖ\r\n' | iconv -f UTF-8 -t CP1251 > wide.txt
run 0 "$KEY\n" encrypt wide.txt wide.zlv
run 0 "$KEY\n" export wide.zlv --format json
if python3 -c 'import json; r = json.load(open("out", encoding="utf-8")); assert r[0]["note"] == "f" and r[0]["more"] == ["g", "Ж"], r' \
  ; then ok; else bad "JSON export of fields beyond the sixth"; fi
run 0 "$KEY\n" decrypt r.zlv r.txt
if grep -q $'^\t \r$' r.txt; then ok; else bad "an empty note is stored as one space"; fi
if grep -q $'^\t  \\.  \\.  \r$' r.txt; then ok; else bad "an empty date is stored as the empty date text"; fi

# Refusals leave the record file as it was.
cp r.zlv r.before
run 1 "wrong\n" ls r.zlv
err_has "неверный пароль"
run 1 "wrong\nrec\n" add r.zlv --name x
same r.before r.zlv
run 1 "wrong\n" rm r.zlv 1
same r.before r.zlv
run 1 "$KEY\nrec\n" add r.zlv --name x --user alice
err_has "не совпадают"
run 1 "$KEY\nrec\n" add r.zlv --name "$(printf 'two\nlines')"
run 1 "$KEY\n" add r.zlv --generate --no-lower --no-digits
err_has "Необходимо выбрать хотя бы один набор символов"
run 1 "$KEY\n" add r.zlv                  # no record password on the input
run 1 "$KEY\n" rm r.zlv 9
same r.before r.zlv
printf '\tfield before any number\r\n1\r\n' >damaged.txt
run 0 "$KEY\n" encrypt damaged.txt damaged.zlv
cp damaged.zlv damaged.before
run 1 "$KEY\nrec\n" add damaged.zlv --name x
same damaged.before damaged.zlv

run 0 "$KEY\n" rm r.zlv 1
run 0 "$KEY\n" ls r.zlv
out_lacks Иван
out_has ann
run 0 "$KEY\nrec-pw-4\n" add r.zlv --name dan
out_is 4                                   # the largest number plus one
run 0 "$KEY\n" decrypt r.zlv r.txt         # plain text through encrypt reads the same
run 0 "$KEY\n" encrypt r.txt r2.zlv
run 0 "$KEY\n" ls r2.zlv --show-passwords
out_has rec-pw-4

# --- generate ---
run 0 "" generate
if grep -qxE '[abcdefghijkmnpqrstuvwxyz2-9]{6,10}' out; then ok; else bad "default set and length"; fi
if [[ $(fold -w1 out | sort | uniq -d) == "" ]]; then ok; else bad "repeats by default"; fi
run 0 "" generate --count 5 --min 8 --max 8 --upper --no-lower
if [[ $(grep -cxE '[A-HJ-NP-Z2-9]{8}' out) == 5 ]]; then ok; else bad "5 lines of upper and digits"; fi
run 0 "" generate --signs --no-lower --no-digits --repeats --min 100 --max 100
if grep -qxE '[][#%&()=@{}+;~.,-]{100}' out; then ok; else bad "100 signs"; fi
run 0 "" generate --no-lower --min 20 --max 20   # 8 distinct digits cannot fill 20 places
if grep -qxE '[2-9]{1,8}' out; then ok; else bad "length limited to the distinct digits"; fi
run 1 "" generate --no-lower --no-digits
err_has "Необходимо выбрать хотя бы один набор символов"

# --- Passwords typed at a terminal: no echo, asked twice when new ---
# A pseudo-terminal stands in for the user; each case prints PASS or FAIL.
while read -r verdict description; do
  CASE="terminal: $description"
  if [[ $verdict == PASS ]]; then ok; else bad "see the case"; fi
done < <(python3 - "$CLI" "$INI" <<'EOF'
import os, pty, select, sys
cli, ini = sys.argv[1], sys.argv[2]

def talk(args, answers):
    """Runs the tool on a terminal, typing each answer after a prompt."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(cli, [cli, "--ini", ini] + args)
    seen, since, pending = b"", b"", [a.encode() + b"\n" for a in answers]
    while True:
        if not select.select([fd], [], [], 10)[0]:
            os.kill(pid, 9)
            break
        try:
            chunk = os.read(fd, 1024)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        since += chunk  # output since the last answer: type only after a new prompt
        if pending and since.rstrip().endswith(b":"):
            os.write(fd, pending.pop(0))
            since = b""
    return os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]), seen.decode(errors="replace")

for args, answers, want, description in [
    (["user", "add", "tty"], ["тайна-1", "тайна-1"], 0, "user add asks twice"),
    (["user", "check", "tty"], ["тайна-1"], 0, "user check"),
    (["user", "check", "tty"], ["тайна-2"], 1, "a wrong password"),
    (["user", "add", "tty2"], ["тайна-1", "тайна-2"], 1, "the two entries differ"),
]:
    code, screen = talk(args, answers)
    fine = code == want and "тайна" not in screen and "Пароль: " in screen
    print("PASS" if fine else "FAIL", f"{description}: exit {code}, screen {screen!r}")
EOF
)

echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
