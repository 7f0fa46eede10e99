x() { case $- in *i*) A="${B:-$(c "$d")}" ;; esac; } <<E
`e`
E
export P=$'\x41' && . ~/q
