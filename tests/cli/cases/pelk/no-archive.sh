# No archive matches arc*.kiv: the search hands back the pattern itself.
"$PELK" l arc
