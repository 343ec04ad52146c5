# -ADD works like -add: the same output from the same start.
mkfile f1 100
mkdir a b
cp f1 a/ && cp f1 b/
(cd a && "$KIV" -ADD arc f1 >../out-a 2>&1; echo $? >>../out-a)
(cd b && "$KIV" -add arc f1 >../out-b 2>&1; echo $? >>../out-b)
cmp -s out-a out-b && echo same || echo differs
