# With the longest name main.c the progress line is exactly this.
mkfile r 61 9
mkfile t 939 9 text
cat r t >main.c
"$KIV" a arc main.c
