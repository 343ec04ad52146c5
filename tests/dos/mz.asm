; mz.exe: an MZ executable written out by hand. Its load module has a data
; segment at paragraph 0, code at paragraphs 8 and 24h and a stack of its
; own at paragraph 30h; it starts in the code at paragraph 8 (initial CS 8) and
; needs three relocations: a segment immediate, the segment of a far
; pointer in its data, and the segment of a far call. It prints its start
; registers relative to the load segment (PSP + 10h), then text reached
; through each relocated segment, and ends with status 3.
%include "lib.inc"

DATA    equ 0           ; paragraphs of the load module
CODE    equ 8
CODE2   equ 0x24
STACK   equ 0x30

        org 0
header: db "MZ"
        dw file_end % 512               ; bytes in the last page
        dw (file_end + 511) / 512       ; pages
        dw 3                            ; relocation items
        dw header_paragraphs
        dw 0x0010                       ; minimum extra paragraphs
        dw 0xFFFF                       ; maximum extra paragraphs
        dw STACK                        ; initial SS
        dw 0x0100                       ; initial SP
        dw 0                            ; checksum
        dw start - code                 ; initial IP
        dw CODE                         ; initial CS
        dw relocations - header
        dw 0                            ; overlay
relocations:
        dw fix_data - code, CODE        ; offset, segment
        dw fix_pointer - data, DATA
        dw fix_call - code, CODE
        align 16, db 0
header_end:
header_paragraphs equ (header_end - header) / 16

module:
data:
message: db "data through a relocated segment", 13, 10, "$"
far1:    db "a far call through a relocated pointer", 13, 10, "$"
far2:    db "a far call with a relocated segment", 13, 10, "$"
pointer: dw far_routine - code2
fix_pointer: dw CODE2
        times CODE * 16 - ($ - module) db 0

code:
start:  mov [cs:entry_ss - code], ss
        mov [cs:entry_sp - code], sp
        mov [cs:entry_ds - code], ds
        mov ax, ds
        add ax, 0x10
        mov [cs:load - code], ax
        mov bx, cs
        sub bx, ax
        PUT_WORD "CS=load+", bx
        mov bx, [cs:entry_ss - code]
        sub bx, [cs:load - code]
        PUT_WORD " SS=load+", bx
        PUT_WORD " SP=", [cs:entry_sp - code]
        mov bx, [cs:entry_ds - code]
        PUT_WORD " DS=", bx
        mov bx, es
        PUT_WORD " ES=", bx
        call put_crlf

        db 0xB8                         ; mov ax, DATA (relocated)
fix_data: dw DATA
        mov ds, ax
        mov dx, message - data
        mov ah, 0x09
        int 0x21
        call far [pointer - data]       ; through the relocated far pointer
        db 0x9A                         ; call far CODE2:far_second (relocated)
        dw far_second - code2
fix_call: dw CODE2
        mov ax, 0x4C03
        int 0x21

entry_ss: dw 0
entry_sp: dw 0
entry_ds: dw 0
load:     dw 0
        ROUTINES
        times CODE2 * 16 - ($ - module) db 0

code2:                                  ; DS is the data segment here
far_routine:
        mov dx, far1 - data
        mov ah, 0x09
        int 0x21
        retf
far_second:
        mov dx, far2 - data
        mov ah, 0x09
        int 0x21
        retf
        times STACK * 16 - ($ - module) db 0

stack:  times 0x100 db 0
file_end equ $ - header
