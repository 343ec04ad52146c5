; exit.com: ends with function 4Ch and the status given as a decimal number
; in its command tail (0 when there is none).
        org 0x100
        mov si, 0x81
        xor bx, bx
.skip:  lodsb
        cmp al, ' '
        je .skip
.digit: sub al, '0'
        cmp al, 9
        ja .done
        xor ah, ah
        xchg ax, bx
        mov cx, 10
        mul cx
        add bx, ax
        lodsb
        jmp .digit
.done:  mov al, bl
        mov ah, 0x4C
        int 0x21
