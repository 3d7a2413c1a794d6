#!/bin/sh
# The start of the sample shop's storefront (scripts/storefront): a second start
# finds the first storefront running and starts none; the sample shop is pointed
# at it only while it has the example address; the order desk likewise; the
# price-list updater gets the sample profile only when it has none.
#
#   StorefrontStartTest.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$1
build_dir=$2
home=$(mktemp -d)
trap 'kill "$(cat "$home/data/korvex-shop/Storefront/pid" 2>/dev/null)" 2>/dev/null; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data"
user_dir=$home/data/korvex-shop
port=$((20000 + $$ % 20000))
failures=0
check() { # description, then the command that must succeed
    what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
start() { "$source_dir/scripts/storefront" "$build_dir" "$port" "$@" > "$home/out" 2>&1; }
answers() {
    [ "$(curl -s -F code=secret -F command=ECHO -F values=hello "http://127.0.0.1:$port/admin/test.php")" = \
      "$(printf 'RETURN_VALUE\nhello')" ]
}

check "the first start succeeds" start
check "it says first where it keeps its store" \
    grep -q "^Storefront store kept in $user_dir/Storefront\$" "$home/out"
check "it answers on 127.0.0.1" answers
listens_on_loopback_only() {
    command -v ss > /dev/null || return 0
    ss -ltn | grep -q " 127.0.0.1:$port " && ! ss -ltn | grep -Eq " (0.0.0.0|\*|\[::\]):$port "
}
check "it listens on the loopback only" listens_on_loopback_only
check "the sample shop points at it" grep -qx "ShopUrl=http://127.0.0.1:$port" "$user_dir/DBSample/Shop.ini"
first=$(cat "$user_dir/Storefront/pid")

check "a second start succeeds" start
check "the second start says it runs already" grep -q "runs already" "$home/out"
check "the first storefront still runs" kill -0 "$first"
check "it still answers" answers
check "the store's log holds one start" sh -c "[ \"\$(grep -c '^Listening on' '$user_dir/Storefront/storefront.log')\" = 1 ]"

# A shop the user pointed elsewhere stays so.
sed -i "s|^ShopUrl=.*|ShopUrl=http://shop.mine.example.org|" "$user_dir/DBSample/Shop.ini"
cp "$user_dir/DBSample/Shop.ini" "$home/Shop.ini.before"
check "a start with the shop pointed elsewhere succeeds" start
check "the shop pointed elsewhere is not rewritten" cmp -s "$home/Shop.ini.before" "$user_dir/DBSample/Shop.ini"

# The order desk: pointed while it has no address; its own address and login stay.
check "the order desk's start succeeds" start --clerk
check "the order desk points at it" grep -qx "ShopUrl=http://127.0.0.1:$port" "$user_dir/Vendclerk.ini"
check "the order desk signs in as the sample's manager" grep -qx "Login=irina" "$user_dir/Vendclerk.ini"
printf '[Connect]\nShopUrl=http://desk.mine.example.org\nLogin=olga\n[Main]\nManagerID=4\n' > "$user_dir/Vendclerk.ini"
cp "$user_dir/Vendclerk.ini" "$home/Vendclerk.ini.before"
check "a second order desk start succeeds" start --clerk
check "the order desk pointed elsewhere is not rewritten" cmp -s "$home/Vendclerk.ini.before" "$user_dir/Vendclerk.ini"

# The price-list updater: the sample profile only when it has no profiles yet.
check "the price-list updater's start succeeds" start --crawl
check "it gets the sample profile, sending to the storefront" \
    grep -q "url=\"http://127.0.0.1:$port\"" "$user_dir/PriceProfiles.xml"
check "the profile reads the sample's supplier files" \
    grep -q "update_file=\"$user_dir/DBSample/Prices/pricelist.txt\"" "$user_dir/PriceProfiles.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Profiles><Profile name="Mine"/></Profiles>\n' > "$user_dir/PriceProfiles.xml"
cp "$user_dir/PriceProfiles.xml" "$home/PriceProfiles.xml.before"
check "a second price-list updater start succeeds" start --crawl
check "profiles of the user's own stay as they are" cmp -s "$home/PriceProfiles.xml.before" "$user_dir/PriceProfiles.xml"

# Starts at the same time (make run and make clerk side by side), from a
# storefront that runs and from none: every start ends well, one storefront
# runs, and every file pointed is whole each time.
stop_storefront() {
    kill "$(cat "$user_dir/Storefront/pid")" 2> /dev/null
    tries=0
    until flock -n "$user_dir/Storefront/lock" true || [ "$tries" -ge 100 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
}
together() {
    "$source_dir/scripts/storefront" "$build_dir" "$port" > "$home/out1" 2>&1 &
    one=$!
    "$source_dir/scripts/storefront" "$build_dir" "$port" --clerk > "$home/out2" 2>&1 &
    two=$!
    "$source_dir/scripts/storefront" "$build_dir" "$port" > "$home/out3" 2>&1 &
    three=$!
    wait "$one" && wait "$two" && wait "$three"
}
for round in 1 2 3 4 5 6; do
    [ $((round % 2)) -eq 1 ] && stop_storefront
    check "starts at once all succeed (round $round)" together
    check "one storefront runs (round $round)" \
        sh -c "[ \"\$(grep -c '^Listening on' '$user_dir/Storefront/storefront.log')\" = 1 ]"
    check "it answers (round $round)" answers
    check "the shop's settings are whole (round $round)" cmp -s "$home/Shop.ini.before" "$user_dir/DBSample/Shop.ini"
    check "the order desk's settings are whole (round $round)" \
        cmp -s "$home/Vendclerk.ini.before" "$user_dir/Vendclerk.ini"
done
check "no half-written file is left beside them" \
    sh -c "! ls -a '$user_dir' '$user_dir/DBSample' | grep -Eq '\\.(new|[A-Za-z0-9]{6})\$'"

# Every file of the store and the start is the user's alone.
private() { # path, mode
    [ "$(stat -c %a "$1")" = "$2" ]
}
check "the store's folder is private" private "$user_dir/Storefront" 700
check "the store's database is private" private "$user_dir/Storefront/store.db" 600
check "the store's lock is private" private "$user_dir/Storefront/lock" 600
check "the store's log is private" private "$user_dir/Storefront/storefront.log" 600
check "the shop's settings are private" private "$user_dir/DBSample/Shop.ini" 600

# A web page open in the user's browser cannot post to the storefront: the
# browser names the page (Origin, Referer) and the storefront refuses.
refused_from_page() { # header
    [ "$(curl -s -H "$1" -F code=secret -F command=ECHO -F values=hello \
        "http://127.0.0.1:$port/admin/test.php")" != "$(printf 'RETURN_VALUE\nhello')" ]
}
check "a post naming its page's origin is refused" refused_from_page "Origin: http://page.example.org"
check "a post naming its referring page is refused" refused_from_page "Referer: http://page.example.org/form.html"
check "the programs' own posts still answer" answers

[ "$failures" -eq 0 ]
