# A member of more than 2 GiB is copied whole: its size does not fit the
# copy's signed count, and taken as one it would copy nothing and leave the
# next member where the big one's data should be.
need_space 5000000000
printf 'member name=big zeros=2200000000\nmember name=small data=tail deleted\nmember name=last data=end\n' | mkarc arc.kiv
"$KIV" P arc
say_status
kivdump arc.kiv
