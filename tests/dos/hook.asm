; hook.com: takes over interrupt 21h and passes every call on to the old
; vector: with a far jump (upper-casing the character of function 02h on
; the way), and for function 30h with PUSHF and a far call, after which it
; marks BX. The carry flag comes back through the chain as the service set
; it: set with the error code for a call that fails, clear for one that
; does not, whatever it was before the call. The old vector is restored at
; the end.
%include "lib.inc"
        org 0x100
        mov ax, 0x3521
        int 0x21
        mov [old], bx
        mov [old + 2], es
        mov dx, handler
        mov ax, 0x2521
        int 0x21

        PUT_LINE "hooked: letters through function 02h come out in capitals"
        mov ah, 0x30
        int 0x21
        PUT_WORD "version ", ax
        PUT_WORD " marked ", bx
        call put_crlf
        clc
        mov dx, missing
        mov ax, 0x3D00
        int 0x21
        mov bx, 0
        adc bx, 0
        PUT_WORD "open of a missing file: carry ", bx
        PUT_WORD " error ", ax
        call put_crlf
        stc
        mov ah, 0x19
        int 0x21
        mov bx, 0
        adc bx, 0
        PUT_WORD "current drive: carry ", bx
        call put_crlf

        push ds
        lds dx, [old]
        mov ax, 0x2521
        int 0x21
        pop ds
        PUT_LINE "restored: letters through function 02h come out as they are"
        mov ax, 0x4C00
        int 0x21

handler:
        cmp ah, 0x30
        je .version
        cmp ah, 0x02
        jne .pass
        cmp dl, 'a'
        jb .pass
        cmp dl, 'z'
        ja .pass
        sub dl, 'a' - 'A'
.pass:  jmp far [cs:old]
.version:
        pushf
        call far [cs:old]
        mov bx, 0x1234
        iret

old:     dd 0
missing: db "missing.txt", 0
        ROUTINES
