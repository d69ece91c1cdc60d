; The DOS side of the benchmark: what a DOS program of the ticker's kind
; does with its time. It busy-waits on the BIOS tick for BUSY ticks (the
; way such a program paced its motion), then polls the keyboard through
; INT 16h for POLL ticks or until a key (the way it waited for a key), then
; polls it for HALT ticks halting between polls (the least a wait can cost
; the emulator), then ends. The benchmark on the host sees each phase begin
; by the empty file the program creates on its drive: S as it starts, B as
; the busy phase starts, then P, then H, then E at the end.
;
;   nasm -f bin -o TICKWAIT.COM tickwait.asm

BUSY equ 55                     ; 55 ticks of the 18.2 Hz BIOS clock: 3 s
POLL equ 55
HALT equ 55

        org 100h

        mov dx, start_file
        call mark
        mov ax, 40h             ; the BIOS data area, whose word at 6Ch
        mov es, ax              ; counts clock ticks since midnight
        mov bx, [es:6Ch]
edge:   cmp bx, [es:6Ch]        ; the busy phase starts on a tick's edge, so
        je edge                 ; that its BUSY ticks are whole ones and the
        mov dx, busy_file       ; marks B and P lie BUSY ticks apart (from
        call mark               ; mid-tick, BUSY changes of the count take
        mov bx, [es:6Ch]        ; BUSY - 1 ticks and a part)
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

        mov dx, halt_file       ; the same poll with HLT between polls, for
        call mark               ; HALT ticks: what the emulator costs while
        mov bx, [es:6Ch]        ; its guest sleeps
halt:   mov ah, 1
        int 16h
        jnz done
        sti                     ; HLT ends at the next interrupt, the clock's
        hlt                     ; at the latest, and needs interrupts on
        mov ax, [es:6Ch]
        sub ax, bx
        cmp ax, HALT
        jb halt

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

start_file db "S", 0
busy_file db "B", 0
poll_file db "P", 0
halt_file db "H", 0
end_file  db "E", 0
