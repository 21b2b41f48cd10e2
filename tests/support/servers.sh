# Real servers and peers of the distribution for the scripts that test and time sync and exchange;
# sourced. Radicale listens on loopback at a free port with one user ("user", password "secret").

# radicale_configure <folder> [tls]: writes the server's settings into the folder and sets
# radicale_url; with "tls" the server presents a certificate made here that no authority vouches
# for (made out to "localhost", while the address is 127.0.0.1), whose SHA-256 fingerprint is then
# in radicale_fingerprint.
radicale_configure() {
    radicale_folder=$1
    local scheme=http ssl=
    mkdir -p "$radicale_folder"
    radicale_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    if [ "${2:-}" = tls ]; then
        scheme=https
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
            -addext subjectAltName=DNS:localhost -keyout "$radicale_folder/key.pem" -out "$radicale_folder/cert.pem" 2>/dev/null
        radicale_fingerprint=$(openssl x509 -noout -fingerprint -sha256 -in "$radicale_folder/cert.pem" | cut -d= -f2)
        ssl="ssl = True
certificate = $radicale_folder/cert.pem
key = $radicale_folder/key.pem"
    fi
    radicale_url="$scheme://127.0.0.1:$radicale_port/"
    printf 'user:secret\n' >"$radicale_folder/users"
    cat >"$radicale_folder/radicale.conf" <<CONF
[server]
hosts = 127.0.0.1:$radicale_port
$ssl
[auth]
type = htpasswd
htpasswd_filename = $radicale_folder/users
htpasswd_encryption = plain
delay = 0
[storage]
filesystem_folder = $radicale_folder/collections
[rights]
type = owner_only
[logging]
level = critical
CONF
}

# radicale_start: starts the configured server (again, after a kill) and waits until it takes
# connections; sets radicale_pid. Returns 1, saying why, when it does not start.
radicale_start() {
    radicale --config "$radicale_folder/radicale.conf" 2>>"$radicale_folder/radicale.log" &
    radicale_pid=$!
    for _ in $(seq 300); do
        (exec 3<>"/dev/tcp/127.0.0.1/$radicale_port") 2>/dev/null && return 0
        kill -0 "$radicale_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "radicale did not start: $(cat "$radicale_folder/radicale.log")" >&2
    return 1
}

# khal_configure <config file> <calendar folder>: khal's settings for one calendar, in the zone
# the tests pin, with dates and times as the program writes them.
khal_configure() {
    cat >"$1" <<CONF
[calendars]
[[tavelo]]
path = $2
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Asia/Shanghai
default_timezone = Asia/Shanghai
CONF
}
