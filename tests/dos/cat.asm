; cat.com: copies the file named by the first word of its command tail to
; standard output, or standard input to its end when the tail is empty,
; with functions 3Dh, 3Fh, 40h and 3Eh. A call that fails prints its name
; and the error code in AX, and ends the program with status 1.
%include "lib.inc"
        org 0x100
        mov si, 0x81
.skip:  lodsb
        cmp al, ' '
        je .skip
        dec si
        xor bx, bx                      ; standard input
        cmp al, 13
        je copy
        mov di, si
.word:  inc di
        cmp byte [di], ' '
        je .end
        cmp byte [di], 13
        jne .word
.end:   mov byte [di], 0
        mov dx, si
        mov ax, 0x3D00
        int 0x21
        jc open_failed
        mov bx, ax
copy:   mov ah, 0x3F
        mov cx, 512
        mov dx, buffer
        int 0x21
        jc read_failed
        or ax, ax
        jz done
        mov cx, ax
        push bx
        mov bx, 1
        mov ah, 0x40
        int 0x21
        pop bx
        jc write_failed
        jmp copy
done:   mov ah, 0x3E
        int 0x21
        jc close_failed
        mov ax, 0x4C00
        int 0x21

%macro FAILED 1
        PUT_WORD %1, ax
        call put_crlf
        mov ax, 0x4C01
        int 0x21
%endmacro
open_failed:  FAILED "open failed, AX="
read_failed:  FAILED "read failed, AX="
write_failed: FAILED "write failed, AX="
close_failed: FAILED "close failed, AX="

        ROUTINES
buffer:
