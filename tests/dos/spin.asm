; spin.com: says so, then loops for ever.
%include "lib.inc"
        org 0x100
        PUT_LINE "spinning"
        jmp $
        ROUTINES
