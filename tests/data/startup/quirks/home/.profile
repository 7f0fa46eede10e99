# A login shell of a user who keeps it short.
export PATH="$HOME/bin:$PATH"
