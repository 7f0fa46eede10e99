# System-wide .bashrc for interactive bash shells.

# If not running interactively, don't do anything
[ -z "$PS1" ] && return

export HISTCONTROL=ignoredups
