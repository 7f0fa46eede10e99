#!/usr/bin/env python3
"""Start to first paint of Morla's window, and its memory once the window is up.

Starts the real binary with a generated environment (a desktop session's ~80 variables, or
that session plus filler variables up to --vars), with MORLA_TRACE_STARTUP=1, and reads the
trace lines it writes to standard error on the monotonic clock. The first paint is the end of
the first paint event of the grid that has its rows. After it the harness waits --settle
seconds, reads VmRSS and VmHWM from /proc/PID/status, and ends the program with SIGTERM (which
closes it as Exit does). Each environment gets one unmeasured start first, which writes the INI
file as a user's later starts find it.

Runs on $DISPLAY, or on an Xvfb of its own when none is set (or with --own-display). Prints the
medians over --runs starts: the time to each start-up step, first paint, VmRSS and VmHWM.

    python3 bench/first_paint.py --binary build/release/morla --vars 80,10000 --runs 7
    taskset -c 0,1 python3 bench/first_paint.py --binary build/release/morla --vars 80,10000
"""

import argparse
import os
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TRACE = "morla-trace: "


def desktop_environment(root):
    """About what a desktop session hands a program: ~80 variables, lists of directories
    among them, some of which are missing."""
    home = os.path.join(root, "home")
    env = {
        "HOME": home,
        "USER": "bench",
        "LOGNAME": "bench",
        "SHELL": "/bin/bash",
        "PATH": f"{home}/.local/bin:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:"
        "/usr/games:/usr/local/games:/snap/bin",
        "LANG": "en_US.UTF-8",
        "LANGUAGE": "en_US:en",
        "PWD": home,
        "OLDPWD": home,
        "TERM": "xterm-256color",
        "COLORTERM": "truecolor",
        "SHLVL": "1",
        "EDITOR": "/usr/bin/vi",
        "VISUAL": "vi",
        "PAGER": "less",
        "LESSOPEN": "| /usr/bin/lesspipe %s",
        "LESSCLOSE": "/usr/bin/lesspipe %s %s",
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
        "XDG_DATA_DIRS": "/usr/share/gnome:/usr/local/share/:/usr/share/:/var/lib/snapd/desktop",
        "XDG_CONFIG_DIRS": "/etc/xdg/xdg-ubuntu:/etc/xdg",
        "XDG_SESSION_TYPE": "x11",
        "XDG_SESSION_CLASS": "user",
        "XDG_SESSION_DESKTOP": "ubuntu",
        "XDG_CURRENT_DESKTOP": "ubuntu:GNOME",
        "XDG_MENU_PREFIX": "gnome-",
        "DESKTOP_SESSION": "ubuntu",
        "GDMSESSION": "ubuntu",
        "GNOME_SHELL_SESSION_MODE": "ubuntu",
        "GNOME_DESKTOP_SESSION_ID": "this-is-deprecated",
        "GNOME_TERMINAL_SCREEN": "/org/gnome/Terminal/screen/0b6f1a58_2a8d_4b7c",
        "GNOME_TERMINAL_SERVICE": ":1.104",
        "VTE_VERSION": "6800",
        "SESSION_MANAGER": "local/bench:@/tmp/.ICE-unix/2020,unix/bench:/tmp/.ICE-unix/2020",
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=/run/user/1000/bus",
        "SSH_AUTH_SOCK": "/run/user/1000/keyring/ssh",
        "SSH_AGENT_LAUNCHER": "gnome-keyring",
        "GPG_AGENT_INFO": "/run/user/1000/gnupg/S.gpg-agent:0:1",
        "GTK_MODULES": "gail:atk-bridge",
        "QT_ACCESSIBILITY": "1",
        "QT_IM_MODULE": "ibus",
        "XMODIFIERS": "@im=ibus",
        "IM_CONFIG_PHASE": "1",
        "CLUTTER_IM_MODULE": "ibus",
        "WINDOWPATH": "2",
        "XAUTHORITY": f"{home}/.Xauthority",
        "MANPATH": ":/usr/local/man:/usr/share/man",
        "INFOPATH": "/usr/share/info",
        "JAVA_HOME": "/usr/lib/jvm/default-java",
        "GOPATH": f"{home}/go",
        "CARGO_HOME": f"{home}/.cargo",
        "RUSTUP_HOME": f"{home}/.rustup",
        "PYTHONPATH": f"{home}/src/lib:{home}/src/tools",
        "LD_LIBRARY_PATH": "/usr/local/lib:/opt/lib",
        "PKG_CONFIG_PATH": "/usr/local/lib/pkgconfig:/usr/lib/x86_64-linux-gnu/pkgconfig",
        "SSL_CERT_FILE": "/etc/ssl/certs/ca-certificates.crt",
        "SSL_CERT_DIR": "/etc/ssl/certs",
        "http_proxy": "http://proxy.example.com:3128/",
        "https_proxy": "http://proxy.example.com:3128/",
        "no_proxy": "localhost,127.0.0.1,.example.com",
        "MAIL": "/var/mail/bench",
        "HISTFILE": f"{home}/.bash_history",
        "HISTSIZE": "10000",
        "HISTCONTROL": "ignoreboth",
        "LS_COLORS": "rs=0:di=01;34:ln=01;36:mh=00:pi=40;33:so=01;35:do=01;35:bd=40;33;01:"
        "cd=40;33;01:or=40;31;01:mi=00:su=37;41:sg=30;43:ca=30;41:tw=30;42:ow=34;42:st=37;44:"
        "ex=01;32:*.tar=01;31:*.tgz=01;31:*.zip=01;31:*.gz=01;31:*.jpg=01;35:*.png=01;35",
        "TZ": "Europe/Berlin",
        "NO_AT_BRIDGE": "1",
    }
    for k in ("ADDRESS", "IDENTIFICATION", "MEASUREMENT", "MONETARY", "NAME", "NUMERIC",
              "PAPER", "TELEPHONE", "TIME"):
        env["LC_" + k] = "de_DE.UTF-8"
    while len(env) < 80:
        env[f"APP_SETTING_{len(env)}"] = f"value-{len(env)}"
    return env


def bench_environment(root, count, display):
    """The desktop session, filled up to count variables: a quarter lists of three
    directories (one of them missing, from a pool that repeats as real lists do), a quarter
    single paths, a quarter words, a quarter web addresses."""
    env = desktop_environment(root)
    pool = ["/usr/bin", "/usr/lib", "/usr/share", "/opt", "/etc", "/var/lib", "/usr/local/bin"]
    i = 0
    while len(env) < count:
        kind = i % 4
        if kind == 0:
            value = f"{pool[i % 7]}:/opt/gone{i % 50}:{pool[(i + 3) % 7]}"
        elif kind == 1:
            value = pool[i % 7] if i % 8 else f"/opt/gone{i % 50}/lib"
        elif kind == 2:
            value = f"word-{i}"
        else:
            value = f"https://example.com/item/{i}"
        env[f"BENCH_VAR_{i:05d}"] = value
        i += 1
    env["DISPLAY"] = display
    env["MORLA_TRACE_STARTUP"] = "1"
    return env


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("first_paint: Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def proc_status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                fields[key] = int(value.split()[0]) / 1024.0  # MiB
    return fields


def one_start(command, env, settle, timeout):
    """Starts the program once; returns {step: seconds since the start} and the memory."""
    started = time.monotonic()
    child = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    steps = {}
    buffered = b""
    other = []
    try:
        while "first-paint" not in steps:
            left = timeout - (time.monotonic() - started)
            if left <= 0 or child.poll() is not None:
                raise RuntimeError("no first paint: " + b"".join(other).decode(errors="replace"))
            ready, _, _ = select.select([child.stderr], [], [], left)
            if not ready:
                continue
            chunk = os.read(child.stderr.fileno(), 65536)
            if not chunk:
                continue
            buffered += chunk
            *lines, buffered = buffered.split(b"\n")
            for line in lines:
                text = line.decode(errors="replace")
                if text.startswith(TRACE):
                    stamp, _, step = text[len(TRACE):].partition(" ")
                    steps.setdefault(step, float(stamp) - started)
                else:
                    other.append(line + b"\n")
        time.sleep(settle)
        memory = proc_status(child.pid)
    finally:
        child.send_signal(signal.SIGTERM)
        try:
            child.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            child.kill()
            child.communicate()
    return steps, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--vars", default="80,10000", help="comma-separated variable counts")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds between the first paint and reading the memory")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--own-display", action="store_true")
    parser.add_argument("--prefix", default="",
                        help="a command to run the program under, e.g. 'perf record -g' (the "
                        "memory figures are then that command's)")
    parser.add_argument("--smoke", action="store_true",
                        help="one start of a desktop session, for the test suite")
    args = parser.parse_args()
    counts = [80] if args.smoke else [int(n) for n in args.vars.split(",")]
    runs = 1 if args.smoke else args.runs
    settle = 0.2 if args.smoke else args.settle

    server = None
    display = os.environ.get("DISPLAY", "")
    if args.own_display or not display:
        server, display = start_xvfb()
    try:
        for count in counts:
            with tempfile.TemporaryDirectory(prefix="morla-first-paint-") as root:
                env = bench_environment(root, count, display)
                for sub in ("home", "config", "runtime"):
                    os.makedirs(os.path.join(root, sub), mode=0o700)
                command = shlex.split(args.prefix) + [args.binary]
                one_start([args.binary], env, 0.2, args.timeout)  # writes the INI
                results = [one_start(command, env, settle, args.timeout) for _ in range(runs)]
            report(count, results)
    finally:
        if server:
            server.terminate()
            server.wait()


def report(count, results):
    order = sorted(results[0][0], key=lambda step: results[0][0][step])
    print(f"{count} variables, medians of {len(results)} starts (seconds since the start):")
    for step in order:
        times = [steps[step] for steps, _ in results if step in steps]
        print(f"  {step:<16} {statistics.median(times):7.3f}")
    for key in ("VmRSS", "VmHWM"):
        print(f"  {key:<16} {statistics.median(m[key] for _, m in results):7.1f} MiB")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
