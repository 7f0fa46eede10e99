# ~/.bashrc: executed by bash(1) for non-login shells.

# If not running interactively, don't do anything
case $- in
    *i*) ;;
      *) return;;
esac

HISTSIZE=1000
export TOOLS_DIR=~/tools
export PATH="$TOOLS_DIR/bin:$PATH"
export ONLY_IN_BASHRC=yes
export GOPATH=$(go env GOPATH)
