#!/usr/bin/env bash
# A command set whose program is a relative path with a folder ('sub/prog'):
# the program button finds it from the folder Vimble was started in and starts
# it in its own folder.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,ENTER,,{ENTER}'
make_target
mkdir -p "$work/start/sub"
cat > "$work/start/sub/prog" <<SH
#!/bin/sh
pwd > "$out.cwd"
exec "$target"
SH
chmod +x "$work/start/sub/prog"
{
  slot 'hi' '(0)ENTER' 'enter' 0 0
  empty_slots 4
} | write_command_file run 'sub/prog'

cd "$work/start"
start_vimble
launch_target
[ "$(cat "$out.cwd")" = "$work/start/sub" ] || fail "the program ran in $(cat "$out.cwd"), not in its folder"
click_slot 1
expect_out '\r' "a key after the launch"
close_vimble
echo "PASS"
