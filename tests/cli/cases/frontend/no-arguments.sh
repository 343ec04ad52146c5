# kiv alone: the full usage on standard error, status 1.
"$KIV"
