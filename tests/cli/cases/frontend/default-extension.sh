# ".kiv" is added to an archive name whose last component has no dot, except
# for the list commands, which make their own patterns.
"$KIV" x arc
"$KIV" x arc.old
"$KIV" x dir.x/arc
"$KIV" P arc.
echo x >f
"$KIV" aq new f && ls new*
"$KIV" l nothing
