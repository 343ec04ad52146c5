; regs.com: shows what the program finds when it starts: its registers, the
; word on top of its stack, some PSP fields, the command tail and the two
; file control blocks. Ends with a near RET, which reaches the INT 20h at
; PSP:0000.
%include "lib.inc"
        org 0x100
start:  mov [cs:save_sp], sp
        mov [cs:save_ss], ss
        mov [cs:save_cs], cs
        mov [cs:save_ds], ds
        mov [cs:save_es], es
        call .here
.here:  pop ax
        sub ax, .here - start
        mov [cs:save_ip], ax

        PUT_WORD "CS=", [cs:save_cs]
        PUT_WORD " DS=", [cs:save_ds]
        PUT_WORD " ES=", [cs:save_es]
        PUT_WORD " SS=", [cs:save_ss]
        PUT_WORD " IP=", [cs:save_ip]
        PUT_WORD " SP=", [cs:save_sp]
        mov bp, [cs:save_sp]
        PUT_WORD " TOP=", [bp]
        call put_crlf

        mov ah, 0x62
        int 0x21
        PUT_WORD "PSP=", bx
        PUT_WORD " INT20=", [0]
        PUT_WORD " MEM=", [2]
        mov ah, 0x2F
        int 0x21
        PUT_WORD " DTA=", es
        PUT_WORD ":", bx
        call put_crlf

        mov si, tail_label
        call put_text
        mov al, [0x80]
        call put_hex8
        mov dl, ' '
        call put_char
        mov dl, '['
        call put_char
        xor cx, cx
        mov cl, [0x80]
        mov si, 0x81
        jcxz .tail_done
.tail:  mov dl, [si]
        call put_char
        inc si
        loop .tail
.tail_done:
        mov dl, ']'
        call put_char
        mov dl, ' '
        call put_char
        mov al, [si]
        call put_hex8
        call put_crlf

        mov bx, 0x5C
        call show_fcb
        mov bx, 0x6C
        call show_fcb
        ret

; show_fcb: the drive and the 11 name characters of the block at DS:BX
show_fcb:
        PUT_WORD "FCB ", bx
        mov dl, ' '
        call put_char
        mov al, [bx]
        call put_hex8
        mov dl, ' '
        call put_char
        mov dl, '['
        call put_char
        mov cx, 11
        lea si, [bx + 1]
.name:  mov dl, [si]
        call put_char
        inc si
        loop .name
        mov dl, ']'
        call put_char
        call put_crlf
        ret

tail_label: db "TAIL=", 0
save_sp: dw 0
save_ss: dw 0
save_cs: dw 0
save_ds: dw 0
save_es: dw 0
save_ip: dw 0

        ROUTINES
