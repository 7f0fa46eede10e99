# A package's profile script: its home and its programs.
export TOOL_HOME=/opt/tool
PATH="$PATH:$TOOL_HOME/bin"
