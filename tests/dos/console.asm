; console.com: the console on standard input and output. It shows the
; input status (function 0Bh), looks at the first key and then takes it
; (interrupt 16h), writes one character through the BIOS (interrupt 10h),
; reads a line into a 10-byte buffer with function 0Ah, one character with
; echo (01h), the rest of the input without echo (08h) up to its end
; (1Ah), writing it back with 06h, then shows the input status again and
; ends with a "$" string (09h).
%include "lib.inc"
        org 0x100
        mov ah, 0x0B
        int 0x21
        xor ah, ah
        PUT_WORD "status at the start ", ax
        call put_crlf
        mov ah, 0x01
        int 0x16
        jz .no_key
        PUT_LINE "a key is waiting"
.no_key:
        mov ah, 0x00
        int 0x16
        mov ah, 0x0E
        int 0x10
        PUT_LINE " was the key, written through the BIOS"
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
