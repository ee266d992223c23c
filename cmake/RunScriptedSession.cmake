# Plays scripted sessions under a program (-DJUYUE) in a fresh home and
# checks that every snapshot the scripts name was written as a PNG.
#   -DSCRIPT=FILE        one script, one launch
#   -DSCRIPTS=A,B,...    one launch per script, in order, all on the one home
#                        (what a launch stores, the next one finds)
#   -DSERVER=PROGRAM     the demo servers, started on loopback for the whole
#                        run and stopped after it; each launch is pointed at
#                        them through JUYUE_HOSTS
#   -DSERVER_TIME=T      the China time the demo servers' market is pinned
#                        at ("YYYY-MM-DD HH:MM", for scripts that expect
#                        exact values); otherwise it stands on the device's
#                        trading day
#   -DWEB_ENGINE=on|off passed to the program as --web-engine (run on a
#                        display for on: WithDisplay.sh)
#   -DOPENED=REGEX       the run asked the system to open exactly one address
#                        outside ("juyue: opened ..."), and it matches
#   -DHOME_FILES=DIR     what DIR holds is copied into the fresh home before
#                        the first launch (a location route, camera pictures)
#   -DDIFFERENT=A,B      the snapshots A and B differ (what they show moved on)
#   -DAFTER=FILE         a CMake script run (included) after the session
#                        passed, to check what it left in ${HOME}
# A script's lines "#home STEP PATH [BYTES]" (comments to the program) prepare
# the home before that launch, PATH relative to the home: "read-only" (no
# write reaches it, also as root), "writable" (undoes it), "truncate"
# (the file cut to BYTES), "remove" (the file gone), "copy" (the file
# copied to the path given third, as a later step may put it back),
# "folder" (an empty folder in the file's place), "full" (the folder on
# storage with no room left: a small file system of its own, mounted by
# root, holding what the folder held and filled to the last block) and
# "room" (undoes it: what that storage holds put back in the folder, on
# the home's own storage). The home is made writable again, and such
# storage unmounted, at the end. A step
# this machine cannot take prints "home step not possible here" (a test can
# skip on it).
# Snapshots go to ${HOME}/snapshots.
if(NOT SCRIPTS)
  set(SCRIPTS ${SCRIPT})
endif()
string(REPLACE "," ";" scripts "${SCRIPTS}")
if(NOT SERVER)
  set(SERVER -)  # none
endif()
if(NOT WEB_ENGINE)
  set(WEB_ENGINE -)  # the program's default
endif()
if(NOT SERVER_TIME)
  set(SERVER_TIME -)  # the device's trading day
endif()
# A home a failed run left read-only can be removed.
set(writable [=[
[ -d "$1" ] || exit 0
# Storage a "full" step mounted in it, the innermost first.
grep -o " $1/[^ ]*" /proc/mounts 2>/dev/null | sort -r | while read -r m; do umount "$m"; done
if [ "$(id -u)" = 0 ]; then chattr -R -i "$1" 2>/dev/null; fi
chmod -R u+w "$1"
]=])
execute_process(COMMAND sh -c "${writable}" sh ${HOME})
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME}/server)
if(HOME_FILES)
  file(COPY ${HOME_FILES}/ DESTINATION ${HOME})
endif()
execute_process(
  COMMAND sh -c [=[
juyue="$0"; server="$1"; home="$2"; engine="$3"; serverTime="$4"; shift 4
engineArgs=
if [ "$engine" != - ]; then engineArgs="--web-engine $engine"; fi
pid=
if [ "$server" != - ]; then
  hosts="$home/server/hosts"
  if [ "$serverTime" != - ]; then
    "$server" --hosts-file "$hosts" --time "$serverTime" >"$home/server/log" 2>&1 &
  else
    "$server" --hosts-file "$hosts" >"$home/server/log" 2>&1 &
  fi
  pid=$!
  tries=0
  until [ -s "$hosts" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then echo "the demo servers did not start" >&2; exit 1; fi
    sleep 0.1
  done
  JUYUE_HOSTS="$(cat "$hosts")"
  export JUYUE_HOSTS
fi
# One step of a script's "#home" lines, in the home folder.
prepare() {
  case "$1" in
    read-only)
      # Root writes through file modes: the immutable flag stops it too,
      # where the machine lets root set it.
      chmod -R a-w "$home/$2" && { [ "$(id -u)" != 0 ] || chattr -R +i "$home/$2" ||
        { echo "home step not possible here: no immutable flag for root"; return 1; }; } ;;
    writable)
      if [ "$(id -u)" = 0 ]; then chattr -R -i "$home/$2" || return 1; fi
      chmod -R u+w "$home/$2" ;;
    truncate) truncate -s "$3" "$home/$2" ;;
    remove) rm -rf "$home/$2" ;;
    copy) cp -a "$home/$2" "$home/$3" ;;
    folder) rm -f "$home/$2" && mkdir "$home/$2" ;;
    full)
      [ "$(id -u)" = 0 ] || { echo "home step not possible here: no mount for a full disk"; return 1; }
      mkdir -p "$home/$2" && held=$(mktemp -d) && cp -a "$home/$2/." "$held/" || return 1
      mount -t tmpfs -o size=4m tmpfs "$home/$2" ||
        { rm -rf "$held"; echo "home step not possible here: no mount for a full disk"; return 1; }
      cp -a "$held/." "$home/$2/" && rm -rf "$held" || return 1
      # Every block taken: what is there can be read, nothing more written.
      dd if=/dev/zero of="$home/$2/.filler" bs=4096 2>/dev/null
      [ "$(df -P "$home/$2" | awk 'NR == 2 { print $4 }')" = 0 ] ;;
    room)
      held=$(mktemp -d) && cp -a "$home/$2/." "$held/" && rm -f "$held/.filler" && umount "$home/$2" &&
        find "$home/$2" -mindepth 1 -delete && cp -a "$held/." "$home/$2/" && rm -rf "$held" ;;
    *) echo "unknown home step: $1" >&2; return 1 ;;
  esac
}
status=0
for script in "$@"; do
  echo "== $script"
  steps=$(sed -n 's/^#home //p' "$script")
  if [ -n "$steps" ]; then
    echo "$steps" | while read -r step path bytes; do
      echo "home: $step $path $bytes"
      prepare "$step" "$path" "$bytes" || exit 1
    done || { status=1; echo "failed to prepare the home for $script" >&2; break; }
  fi
  # shellcheck disable=SC2086
  "$juyue" --home "$home" --script "$script" --snapshots "$home/snapshots" $engineArgs \
    || { status=$?; echo "failed: $script" >&2; break; }
done
if [ -n "$pid" ]; then kill -TERM $pid; wait $pid; fi
if [ "$(id -u)" = 0 ]; then chattr -R -i "$home" 2>/dev/null; fi
grep -o " $home/[^ ]*" /proc/mounts | sort -r | while read -r m; do umount "$m"; done
chmod -R u+w "$home"
exit $status
]=] ${JUYUE} ${SERVER} ${HOME} ${WEB_ENGINE} ${SERVER_TIME} ${scripts}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 280)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the session failed (${status}): ${err}")
endif()
foreach(script IN LISTS scripts)
  file(STRINGS ${script} lines REGEX "^snapshot ")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^snapshot +" "" name "${line}")
    if(NOT name MATCHES "\\.png$")
      string(APPEND name ".png")
    endif()
    set(png ${HOME}/snapshots/${name})
    if(NOT EXISTS ${png})
      message(FATAL_ERROR "missing snapshot ${png}")
    endif()
    file(READ ${png} head LIMIT 4 HEX)
    if(NOT head STREQUAL "89504e47")
      message(FATAL_ERROR "${png} is not a PNG")
    endif()
  endforeach()
endforeach()
if(DEFINED OPENED)
  string(REGEX MATCHALL "juyue: opened [^\n]*" opened "${out}")
  list(LENGTH opened count)
  if(NOT count EQUAL 1 OR NOT opened MATCHES "${OPENED}")
    message(FATAL_ERROR "expected one address opened outside, matching ${OPENED}; got: ${opened}")
  endif()
endif()
if(DIFFERENT)
  string(REPLACE "," ";" pair "${DIFFERENT}")
  set(hashes "")
  foreach(name IN LISTS pair)
    file(SHA256 ${HOME}/snapshots/${name}.png hash)
    list(APPEND hashes ${hash})
  endforeach()
  list(REMOVE_DUPLICATES hashes)
  list(LENGTH hashes count)
  if(count LESS 2)
    message(FATAL_ERROR "the snapshots ${DIFFERENT} are the same")
  endif()
endif()
if(AFTER)
  include(${AFTER})
endif()
message("snapshots in ${HOME}/snapshots")
