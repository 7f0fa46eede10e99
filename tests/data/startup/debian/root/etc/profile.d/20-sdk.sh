SDK_ROOT=/opt/sdk; export SDK_ROOT
export MANPATH="${MANPATH:+$MANPATH:}$SDK_ROOT/man"
