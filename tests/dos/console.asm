; console.com: the console functions on standard input and output. It reads
; a line into a 10-byte buffer with function 0Ah, one character with echo
; (01h), the rest of the input without echo (08h) up to its end (1Ah),
; writing it back with 06h, then shows the input status (0Bh) and ends
; with a "$" string (09h).
%include "lib.inc"
        org 0x100
        mov dx, line
        mov ah, 0x0A
        int 0x21
        PUT_LINE ""
        mov al, [line + 1]
        xor ah, ah
        PUT_WORD "line of ", ax
        PUT_LINE " characters"
        mov ah, 0x01
        int 0x21
        PUT_LINE " was read with echo"
.rest:  mov ah, 0x08
        int 0x21
        cmp al, 0x1A
        je .end
        mov dl, al
        mov ah, 0x06
        int 0x21
        jmp .rest
.end:   mov ah, 0x0B
        int 0x21
        xor ah, ah
        PUT_WORD "status at the end ", ax
        call put_crlf
        mov dx, bye
        mov ah, 0x09
        int 0x21
        mov ax, 0x4C00
        int 0x21

line:   db 10
        times 11 db 0
bye:    db "done", 13, 10, "$"
        ROUTINES
