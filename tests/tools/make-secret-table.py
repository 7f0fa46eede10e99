#!/usr/bin/env python3
"""Writes tests/data/secrets/labelled.txt: values labelled secret or plain, for the test of how
well the program tells secrets. The secrets are made up here, in the public formats their
issuers document (see src/core/secrets/secret-rules.txt); none was ever a real credential. The
look-alikes are what desktop sessions, shells, CI runners and tools really set. The seed is
fixed, so the table only changes when this script does."""
import random
import string
import sys

rng = random.Random(20261218)
B64 = string.ascii_letters + string.digits + "+/"
URLSAFE = string.ascii_letters + string.digits + "_-"
ALNUM = string.ascii_letters + string.digits
HEX = "0123456789abcdef"
UPPER = string.ascii_uppercase + string.digits


def r(chars, n):
    return "".join(rng.choice(chars) for _ in range(n))


def uuid():
    h = r(HEX, 32)
    return f"{h[:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:]}"


def jwt():
    return "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9." + "eyJ" + r(URLSAFE, 60) + "." + r(URLSAFE, 43)


def pem():
    body = "\\n".join(r(B64, 64) for _ in range(4))
    return "-----BEGIN OPENSSH PRIVATE KEY-----\\n" + body + "\\n-----END OPENSSH PRIVATE KEY-----"


def password():
    words = ["correct", "horse", "battery", "staple", "Summer", "Winter", "dragon", "monkey"]
    return rng.choice([
        lambda: r(ALNUM + "!@#%^&*", 14),
        lambda: rng.choice(words) + str(rng.randint(10, 9999)) + rng.choice("!?#"),
        lambda: "-".join(rng.choice(words) for _ in range(4)),
        lambda: "hunter" + str(rng.randint(2, 99)),
    ])()


secrets = [
    lambda: ("AWS_SECRET_ACCESS_KEY", r(B64, 40)),
    lambda: ("AWS_ACCESS_KEY_ID", "AKIA" + r(UPPER, 16)),
    lambda: ("AWS_SESSION_TOKEN", "IQoJb3JpZ2luX2Vj" + r(B64, 200)),
    lambda: ("GITHUB_TOKEN", "ghp_" + r(ALNUM, 36)),
    lambda: ("GH_TOKEN", "gho_" + r(ALNUM, 36)),
    lambda: ("GITHUB_PAT", "github_pat_" + r(ALNUM + "_", 82)),
    lambda: ("GITLAB_TOKEN", "glpat-" + r(URLSAFE, 20)),
    lambda: ("SLACK_BOT_TOKEN", "xoxb-" + r(string.digits, 12) + "-" + r(string.digits, 13) + "-" + r(ALNUM, 24)),
    lambda: ("SLACK_APP_TOKEN", "xapp-1-" + r(UPPER, 11) + "-" + r(string.digits, 13) + "-" + r(HEX, 64)),
    lambda: ("OPENAI_API_KEY", "sk-proj-" + r(URLSAFE, 48)),
    lambda: ("ANTHROPIC_API_KEY", "sk-ant-api03-" + r(URLSAFE, 80)),
    lambda: ("STRIPE_SECRET_KEY", "sk_live_" + r(ALNUM, 24)),
    lambda: ("STRIPE_KEY", "sk_test_" + r(ALNUM, 24)),
    lambda: ("GOOGLE_API_KEY", "AIza" + r(URLSAFE, 35)),
    lambda: ("NPM_TOKEN", "npm_" + r(ALNUM, 36)),
    lambda: ("PYPI_TOKEN", "pypi-AgEIcHlwaS5vcmc" + r(URLSAFE, 60)),
    lambda: ("HF_TOKEN", "hf_" + r(string.ascii_letters, 34)),
    lambda: ("SENDGRID_API_KEY", "SG." + r(URLSAFE, 22) + "." + r(URLSAFE, 43)),
    lambda: ("DIGITALOCEAN_TOKEN", "dop_v1_" + r(HEX, 64)),
    lambda: ("MYSQL_PWD", password()),
    lambda: ("PGPASSWORD", password()),
    lambda: ("DB_PASSWORD", password()),
    lambda: ("REDIS_PASSWORD", password()),
    lambda: ("SMTP_PASS", password()),
    lambda: ("LDAP_BIND_PASSWD", password()),
    lambda: ("DOCKER_PASSWORD", password()),
    lambda: ("ANSIBLE_VAULT_PASSWORD", password()),
    lambda: ("TF_VAR_db_password", password()),
    lambda: ("DATABASE_URL", f"postgres://app:{r(ALNUM, 16)}@db.internal:5432/app"),
    lambda: ("REDIS_URL", f"redis://:{r(ALNUM, 20)}@cache.internal:6379/0"),
    lambda: ("AMQP_URL", f"amqp://worker:{password()}@mq.internal/vhost"),
    lambda: ("MONGODB_URI", f"mongodb+srv://admin:{r(ALNUM, 12)}@cluster0.example.net/prod"),
    lambda: ("HTTPS_PROXY", f"http://ann:{r(ALNUM, 10)}@proxy.example.com:3128"),
    lambda: ("JWT_SECRET", r(B64, 48)),
    lambda: ("SESSION_SECRET", r(ALNUM, 32)),
    lambda: ("DJANGO_SECRET_KEY", r(string.ascii_letters + string.digits + "!@#$%^&*(-_=+)", 50)),
    lambda: ("RAILS_MASTER_KEY", r(HEX, 32)),
    lambda: ("SECRET_KEY_BASE", r(HEX, 128)),
    lambda: ("VAULT_TOKEN", "hvs." + r(ALNUM, 24)),
    lambda: ("CONSUL_HTTP_TOKEN", uuid()),
    lambda: ("HEROKU_API_KEY", uuid()),
    lambda: ("AZURE_CLIENT_SECRET", r(ALNUM + "~._-", 40)),
    lambda: ("TWILIO_AUTH_TOKEN", r(HEX, 32)),
    lambda: ("DATADOG_API_KEY", r(HEX, 32)),
    lambda: ("NEW_RELIC_LICENSE_KEY", r(HEX, 40)),
    lambda: ("CLOUDFLARE_API_TOKEN", r(URLSAFE, 40)),
    lambda: ("CI_JOB_TOKEN", r(URLSAFE, 20)),
    lambda: ("NETLIFY_AUTH_TOKEN", r(URLSAFE, 43)),
    lambda: ("SSH_PRIVATE_KEY", pem()),
    lambda: ("ID_TOKEN", jwt()),
    lambda: ("KEYCLOAK_ACCESS", jwt()),
    lambda: ("AUTH_HEADER", "Bearer " + r(URLSAFE, 40)),
    lambda: ("REGISTRY_CREDENTIALS", r(B64, 32) + "=="),
    lambda: ("SENTRY_DSN", f"https://{r(HEX, 32)}:{r(HEX, 32)}@o1.ingest.sentry.io/42"),
    lambda: ("APP_SIGNING_KEY", r(B64, 44)),
    lambda: ("BACKUP_ENCRYPTION_KEY", r(B64, 44)),
    lambda: ("WEBHOOK", "https://hooks.slack.com/services/T" + r(UPPER, 8) + "/B" + r(UPPER, 8) + "/" + r(ALNUM, 24)),
    lambda: ("SLACK_WEBHOOK_URL", "https://hooks.slack.com/services/T" + r(UPPER, 8) + "/B" + r(UPPER, 8) + "/" + r(ALNUM, 24)),
    lambda: ("SOME_KEY", r(B64, 40)),
    lambda: ("X_API_KEY", r(ALNUM, 32)),
]

plain = [
    ("TOKENIZERS_PARALLELISM", "false"),
    ("PASSWORD_STORE_DIR", "/home/ann/.password-store"),
    ("PASSWORD_STORE_CLIP_TIME", "45"),
    ("GOOGLE_CLIENT_ID", f"{rng.randint(10**11, 10**12)}-{r(string.ascii_lowercase + string.digits, 32)}.apps.googleusercontent.com"),
    ("GITHUB_CLIENT_ID", "Iv1." + r(HEX, 16)),
    ("AWS_DEFAULT_REGION", "eu-west-1"),
    ("AWS_PROFILE", "default"),
    ("XDG_SESSION_ID", "2"),
    ("XDG_SESSION_ID", "c" + str(rng.randint(1, 99))),
    ("SSH_AUTH_SOCK", "/tmp/ssh-" + r(ALNUM, 12) + "/agent.2412"),
    ("SSH_AUTH_SOCK", "/run/user/1000/keyring/ssh"),
    ("GPG_AGENT_INFO", "/run/user/1000/gnupg/S.gpg-agent:0:1"),
    ("INVOCATION_ID", r(HEX, 32)),
    ("GIT_COMMIT", r(HEX, 40)),
    ("GITHUB_SHA", r(HEX, 40)),
    ("CI_COMMIT_SHA", r(HEX, 40)),
    ("CI_COMMIT_SHORT_SHA", r(HEX, 8)),
    ("IMAGE_DIGEST", "sha256:" + r(HEX, 64)),
    ("CHECKSUM", r(HEX, 64)),
    ("SESSION_UUID", uuid()),
    ("BOOT_ID", uuid()),
    ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus,guid=" + r(HEX, 32)),
    ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"),
    ("LS_COLORS", "rs=0:di=01;34:ln=01;36:mh=00:pi=40;33:so=01;35:do=01;35:bd=40;33;01"),
    ("PATH", "/home/ann/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/games"),
    ("GIT_ASKPASS", "/usr/lib/git-core/git-gui--askpass"),
    ("SSH_ASKPASS", "/usr/bin/ksshaskpass"),
    ("SUDO_ASKPASS", "/usr/libexec/openssh/ssh-askpass"),
    ("KUBECONFIG", "/home/ann/.kube/config"),
    ("GOOGLE_APPLICATION_CREDENTIALS", "/home/ann/.config/gcloud/application_default_credentials.json"),
    ("AWS_SHARED_CREDENTIALS_FILE", "/home/ann/.aws/credentials"),
    ("DOCKER_CONFIG", "/home/ann/.docker"),
    ("VAULT_ADDR", "https://vault.example.com:8200"),
    ("DATABASE_HOST", "db.internal"),
    ("HTTP_PROXY", "http://proxy.example.com:3128"),
    ("NO_PROXY", "localhost,127.0.0.1,.internal"),
    ("JAVA_HOME", "/usr/lib/jvm/java-17-openjdk-amd64"),
    ("LANG", "en_GB.UTF-8"),
    ("LANGUAGE", "en_GB:en"),
    ("DESKTOP_SESSION", "gnome"),
    ("XDG_CURRENT_DESKTOP", "ubuntu:GNOME"),
    ("WINDOWID", str(rng.randint(10**7, 10**8))),
    ("TERM", "xterm-256color"),
    ("COLORTERM", "truecolor"),
    ("SHLVL", "1"),
    ("PWD", "/home/ann/src/morla"),
    ("OLDPWD", "/home/ann"),
    ("MAKEFLAGS", "-j8"),
    ("GOPATH", "/home/ann/go"),
    ("NVM_DIR", "/home/ann/.nvm"),
    ("PYENV_ROOT", "/home/ann/.pyenv"),
    ("npm_config_prefix", "/home/ann/.npm-global"),
    ("TOKEN_EXPIRY", "3600"),
    ("ACCESS_TOKEN_TTL", "900"),
    ("PASSWORD_MIN_LENGTH", "12"),
    ("JWT_ALGORITHM", "HS256"),
    ("DISPLAY", ":0"),
    ("WAYLAND_DISPLAY", "wayland-0"),
    ("XAUTHORITY", "/run/user/1000/.mutter-Xwaylandauth." + r(UPPER, 6)),
    ("GNOME_TERMINAL_SCREEN", "/org/gnome/Terminal/screen/" + uuid().replace("-", "_")),
    ("GNOME_TERMINAL_SERVICE", ":1." + str(rng.randint(50, 300))),
    ("KONSOLE_DBUS_SESSION", "/Sessions/1"),
    ("VTE_VERSION", "7006"),
    ("TERM_PROGRAM_VERSION", "1.85.1"),
    ("MOZ_ENABLE_WAYLAND", "1"),
    ("QT_QPA_PLATFORMTHEME", "qt5ct"),
    ("BUILD_NUMBER", str(rng.randint(100, 9999))),
    ("GITHUB_RUN_ID", str(rng.randint(10**9, 10**10))),
    ("GITHUB_REPOSITORY", "example-org/web-frontend"),
    ("GITHUB_REF", "refs/heads/main"),
    ("GITHUB_WORKFLOW_REF", "example-org/web-frontend/.github/workflows/ci.yml@refs/heads/main"),
    ("CI_PIPELINE_ID", str(rng.randint(10**6, 10**7))),
    ("CI_JOB_ID", str(rng.randint(10**6, 10**7))),
    ("CI_JOB_URL", "https://gitlab.example.com/group/project/-/jobs/" + str(rng.randint(10**6, 10**7))),
    ("HOSTNAME", "web-7.example.com"),
    ("MAIL", "/var/mail/ann"),
    ("LESS", "-R"),
    ("LESSOPEN", "| /usr/bin/lesspipe %s"),
    ("_", "/usr/bin/env"),
    ("NODE_OPTIONS", "--max-old-space-size=4096"),
    ("JAVA_OPTS", "-Xmx2g -Dfile.encoding=UTF-8"),
    ("GTK_IM_MODULE", "ibus"),
    ("XMODIFIERS", "@im=ibus"),
    ("GDMSESSION", "ubuntu"),
    ("XDG_DATA_DIRS", "/usr/share/ubuntu:/usr/local/share/:/usr/share/:/var/lib/snapd/desktop"),
    ("SSH_CONNECTION", "10.0.0.1 51234 10.0.0.2 22"),
    ("SSH_CLIENT", "10.0.0.1 51234 22"),
    ("SSH_TTY", "/dev/pts/0"),
    ("DESKTOP_STARTUP_ID", "gnome-shell-" + str(rng.randint(1000, 9999)) + "-ann-laptop-firefox-1_TIME" + str(rng.randint(10**5, 10**6))),
    ("VSCODE_IPC_HOOK_CLI", "/run/user/1000/vscode-ipc-" + uuid() + ".sock"),
    ("ELECTRON_RUN_AS_NODE", "1"),
    ("TMUX", "/tmp/tmux-1000/default,2412,0"),
    ("TMUX_PANE", "%1"),
    ("STY", "2412.pts-0.laptop"),
    ("KRB5CCNAME", "FILE:/tmp/krb5cc_1000"),
    ("CONDA_PREFIX", "/home/ann/miniconda3/envs/ml"),
    ("VIRTUAL_ENV", "/home/ann/src/app/.venv"),
    ("SECRET_NAME", "prod/db/credentials"),
    ("DB_SECRET_NAME", "prod/db/credentials"),
    ("API_KEY_HEADER", "X-Api-Key"),
    ("AUTH_DOMAIN", "example.eu.auth0.com"),
    ("BASIC_AUTH", "false"),
    ("OAUTH_TOKEN_URL", "https://login.example.com/oauth2/token"),
    ("GH_TOKEN_FILE", "/run/secrets/gh_token"),
    ("POSTGRES_PASSWORD_FILE", "/run/secrets/postgres_password"),
    ("SNAP_REVISION", str(rng.randint(100, 3000))),
    ("APPDIR", "/tmp/.mount_Obsidi" + r(ALNUM, 6)),
    ("XDG_RUNTIME_DIR", "/run/user/1000"),
    ("SESSION_MANAGER", "local/laptop:@/tmp/.ICE-unix/2412,unix/laptop:/tmp/.ICE-unix/2412"),
    ("QT_ACCESSIBILITY", "1"),
    ("GIO_LAUNCHED_DESKTOP_FILE_PID", str(rng.randint(1000, 99999))),
    ("MANPATH", "/usr/local/man:/usr/share/man"),
    ("EDITOR", "vim"),
    ("PAGER", "less"),
    ("HISTCONTROL", "ignoreboth"),
    ("PS1", "\\\\u@\\\\h:\\\\w\\\\$ "),
    ("PROMPT_COMMAND", "history -a; printf '\\\\033]0;%s\\\\007' \"$PWD\""),
    ("CARGO_HOME", "/home/ann/.cargo"),
    ("RUSTUP_TOOLCHAIN", "stable-x86_64-unknown-linux-gnu"),
    ("GOFLAGS", "-mod=mod"),
    ("PIP_INDEX_URL", "https://pypi.org/simple"),
    ("REQUESTS_CA_BUNDLE", "/etc/ssl/certs/ca-certificates.crt"),
    ("NODE_ENV", "production"),
    ("RAILS_ENV", "production"),
    ("SENTRY_ENVIRONMENT", "staging"),
    ("KUBERNETES_SERVICE_HOST", "10.96.0.1"),
    ("POD_NAME", "web-7f9c8d6b5d-" + r(string.ascii_lowercase + string.digits, 5)),
    ("CONTAINER_IMAGE", "registry.example.com/web:1.42.0"),
    ("RELEASE_VERSION", "v1.42.0-3-g" + r(HEX, 7)),
    ("TRACE_ID", r(HEX, 32)),
    ("REQUEST_ID", uuid()),
]

lines = []
for make in secrets:
    for _ in range(2):
        name, value = make()
        lines.append(f"secret|{name}|{value}")
lines += [f"plain|{name}|{value}" for name, value in plain]
for line in lines:
    assert "\n" not in line
out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/secrets/labelled.txt"
with open(out, "w") as f:
    f.write("# secret|NAME|value or plain|NAME|value; \\n in a value is a line break.\n")
    f.write("# Made by tests/tools/make-secret-table.py: made-up secrets in public formats and\n")
    f.write("# values sessions, shells, CI runners and tools really set. Do not edit by hand.\n")
    f.write("\n".join(lines) + "\n")
print(sum(l.startswith("secret") for l in lines), "secrets,", len(plain), "look-alikes")
