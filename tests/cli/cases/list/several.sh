# Which archives are listed: a name without an extension stands for every
# archive that begins with it, each under its own "Archive" line; a letter
# range is expanded as it stands, tested for each argument of L by itself;
# a pattern that finds nothing is reported. "a" puts the archive name on
# every line and gives one grand total. Without "a" the status follows the
# last archive listed (archives are taken in sorted order).
mkarc arc.kiv <<<'member name=a1.txt data=one'
mkarc arcold.kiv <<<'member name=a2.txt data=two'
mkarc b.kiv <<<'member name=b1.txt data=bee deleted'
mkarc cat.kiv <<<'member name=c1.txt data=cat'
mkarc other.arc <<<'member name=o.txt data=other'
mkdir sub
mkarc sub/in.kiv <<<'member name=in.txt data=inside'
"$KIV" l arc
say_status
"$KIV" la arc
say_status
"$KIV" la '*'
say_status
"$KIV" lfq arc
"$KIV" L arc.kiv b.kiv
say_status
"$KIV" Lq b.kiv cat.kiv
say_status
"$KIV" lq a-b
say_status
"$KIV" Lq cat a-b
"$KIV" Lq a-b cat
"$KIV" lq sub/
"$KIV" l nosuch
say_status
"$KIV" Lq nosuch arcold
say_status
