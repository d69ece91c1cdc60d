; The DOS side of the benchmark: what a DOS program of the ticker's kind
; does with its time. It busy-waits on the BIOS tick for BUSY ticks (the
; way such a program paced its motion), then polls the keyboard through
; INT 16h for POLL ticks or until a key (the way it waited for a key), then
; ends. The benchmark on the host sees each phase begin by the empty file
; the program creates on its drive: B, then P, then E at the end.
;
;   nasm -f bin -o TICKWAIT.COM tickwait.asm

BUSY equ 55                     ; 55 ticks of the 18.2 Hz BIOS clock: 3 s
POLL equ 55

        org 100h

        mov dx, busy_file
        call mark
        mov ax, 40h             ; the BIOS data area, whose word at 6Ch
        mov es, ax              ; counts clock ticks since midnight
        mov bx, [es:6Ch]
busy:   mov ax, [es:6Ch]
        sub ax, bx
        cmp ax, BUSY
        jb busy

        mov dx, poll_file
        call mark
        mov bx, [es:6Ch]
poll:   mov ah, 1               ; INT 16h function 1: is a key waiting?
        int 16h
        jnz done
        mov ax, [es:6Ch]
        sub ax, bx
        cmp ax, POLL
        jb poll

done:   mov dx, end_file
        call mark
        mov ax, 4C00h
        int 21h

; Creates the file named at DS:DX, empty, and closes it.
mark:   push bx
        mov ah, 3Ch
        xor cx, cx
        int 21h
        jc .out
        mov bx, ax
        mov ah, 3Eh
        int 21h
.out:   pop bx
        ret

busy_file db "B", 0
poll_file db "P", 0
end_file  db "E", 0
