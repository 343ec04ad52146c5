; fault.com: commits the fault its command tail names: "d" divides by
; zero, "u" runs an undefined opcode, "c" runs coprocessor instructions (an
; 8086 without one passes over them) and goes on.
%include "lib.inc"
        org 0x100
        mov al, [0x81]
        cmp al, 'd'
        je divide
        cmp al, 'u'
        je undefined
        mov word [status], 0x5A5A
        fninit
        fnstsw [status]
        PUT_WORD "coprocessor status word ", [status]
        call put_crlf
        mov ax, 0x4C00
        int 0x21
divide: PUT_LINE "dividing by zero"
        xor cx, cx
        div cx
        PUT_LINE "not reached"
        ret
undefined:
        PUT_LINE "an undefined opcode"
        db 0xFF, 0xFF
        PUT_LINE "not reached"
        ret
status: dw 0
        ROUTINES
