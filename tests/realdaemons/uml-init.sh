#!/bin/bash
# PID 1 of the User-Mode Linux guest that the real-daemon cases run in.
#
# The guest's root is the host's own file tree over hostfs, mounted read-only,
# so nothing the case does can write to the host except inside the scratch
# folder, which is mounted read-write at the same path it has on the host.
# uml-run.py passes, on the kernel command line (which the kernel hands to
# init as its environment):
#   ZV_CASE     the case script
#   ZV_SCRATCH  the per-run scratch folder (host path = guest path)
#   ZV_LIMIT    seconds the case may run before it is stopped
# The case's exit status lands in $ZV_SCRATCH/case.rc, its output in
# $ZV_SCRATCH/case.log; then the guest powers off.

export PATH=/usr/local/sbin:/usr/sbin:/sbin:/usr/local/bin:/usr/bin:/bin
umask 022

say() { echo "uml-init: $*" >&2; }

power_off() {
  sync
  # poweroff -f asks no system manager; sysrq is the fallback when it is absent.
  poweroff -f >/dev/null 2>&1
  echo o >/proc/sysrq-trigger 2>/dev/null
  sleep 5
  echo o >/proc/sysrq-trigger 2>/dev/null
  while :; do sleep 1; done
}

# The status file is the runner's only proof that the case itself ran: any
# failure to set the guest up is reported as a status of its own (125).
fail_setup() {
  say "setup failed: $*"
  [ -n "$ZV_SCRATCH" ] && [ -w "$ZV_SCRATCH" ] && echo 125 >"$ZV_SCRATCH/case.rc"
  power_off
}

mountpoint -q /proc || mount -t proc proc /proc || fail_setup "proc"
# NetworkManager decides whether it runs in a container from /sys being
# read-only; the guest keeps it so for every case.
mountpoint -q /sys || mount -t sysfs -o ro sysfs /sys || fail_setup "sysfs"
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev || fail_setup "devtmpfs"
mkdir -p /dev/pts /dev/shm 2>/dev/null
# pppd's "pty" option opens a pseudo-terminal pair: a devpts of our own with
# a usable ptmx, and /dev/ptmx pointing at it.
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts /dev/pts || fail_setup "devpts"
if [ ! -L /dev/ptmx ]; then rm -f /dev/ptmx; ln -s pts/ptmx /dev/ptmx; fi
mount -t tmpfs -o mode=1777 tmpfs /dev/shm || fail_setup "/dev/shm"
# devtmpfs has no /dev/fd: bash's process substitution needs it.
[ -e /dev/fd ] || ln -s /proc/self/fd /dev/fd
[ -e /dev/stdin ] || ln -s /proc/self/fd/0 /dev/stdin
[ -e /dev/stdout ] || ln -s /proc/self/fd/1 /dev/stdout
[ -e /dev/stderr ] || ln -s /proc/self/fd/2 /dev/stderr

for d in /run /tmp /var/log /var/tmp /root /var/lib/NetworkManager; do
  [ -d "$d" ] || continue
  mode=0755
  case "$d" in /tmp|/var/tmp) mode=1777 ;; /root) mode=0700 ;; esac
  mount -t tmpfs -o mode=$mode tmpfs "$d" || fail_setup "tmpfs $d"
done
mkdir -p /run/lock /run/netns /run/user
chmod 1777 /run/lock

# /etc/ppp as a writable copy, with options that suit a pair of daemons on a
# pty: the host's default "auth", "lock", "crtscts" and "modem" are for a
# real modem and would stop an unauthenticated local pair.
mkdir -p /run/etc-ppp
cp -a /etc/ppp/. /run/etc-ppp/ 2>/dev/null
printf '# written by uml-init.sh for the guest\nnoipx\n' >/run/etc-ppp/options
rm -f /run/etc-ppp/ip-up.d/0000usepeerdns /run/etc-ppp/ip-down.d/0000usepeerdns
mount --bind /run/etc-ppp /etc/ppp || fail_setup "/etc/ppp"

# The source and build trees again, read-only, at their own paths: a clone
# under /tmp would otherwise lie under the guest's tmpfs. Then the scratch
# folder, read-write, at the path it has on the host.
[ -n "$ZV_SCRATCH" ] || fail_setup "no ZV_SCRATCH on the kernel command line"
for tree in "$ZV_SRC" "$ZV_BUILD"; do
  [ -n "$tree" ] || continue
  mkdir -p "$tree" 2>/dev/null
  mount -t hostfs -o ro none "$tree" -o "$tree" || fail_setup "hostfs $tree"
done
mount -t hostfs none "$ZV_SCRATCH" -o "$ZV_SCRATCH" || fail_setup "hostfs $ZV_SCRATCH"
touch "$ZV_SCRATCH/.guest-writable" || fail_setup "scratch not writable"

# Modules: the host has no /lib/modules to bind over, so modprobe gets a root
# of its own (-d) in which the UML modules sit at the usual place; the kernel's
# own module requests (char-major-108 for /dev/ppp) go through the same wrapper.
kver=$(uname -r)
mkdir -p "/run/modroot/lib/modules/$kver"
mount --bind "/usr/lib/uml/modules/$kver" "/run/modroot/lib/modules/$kver" || fail_setup "modules"
cat >/run/modprobe <<EOF
#!/bin/sh
exec /usr/sbin/modprobe -d /run/modroot "\$@"
EOF
chmod 0755 /run/modprobe
echo /run/modprobe >/proc/sys/kernel/modprobe
export ZV_MODPROBE=/run/modprobe
for m in ppp_generic ppp_async pppoe veth; do
  /run/modprobe "$m" || say "modprobe $m failed"
done
[ -e /dev/ppp ] || mknod /dev/ppp c 108 0

hostname zelvori-guest 2>/dev/null
ip link set lo up

export HOME=/root TERM=dumb LANG=C.UTF-8
# The kernel command line gives init no TZ: the guest's clock is the host's,
# and local time comes from /etc/localtime as on the host.
unset TZ

limit=${ZV_LIMIT:-180}
say "running $ZV_CASE (limit ${limit}s)"
cd "$ZV_SCRATCH" || fail_setup "cd scratch"
# timeout runs the case in a process group of its own and ends the whole
# group at the limit.
timeout -k 5 "$limit" bash "$ZV_CASE" >"$ZV_SCRATCH/case.log" 2>&1 </dev/null
rc=$?
[ "$rc" -eq 124 ] && echo "uml-init: case stopped after ${limit}s" >>"$ZV_SCRATCH/case.log"
echo "$rc" >"$ZV_SCRATCH/case.rc"
say "case exited with $rc"
power_off
