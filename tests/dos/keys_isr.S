/* KEYS.COM's clock handler, chained into INT 1Ch (which the BIOS's timer
 * interrupt calls on every tick): counts ticks and carries out each entry
 * whose tick has come: a keystroke into the BIOS keyboard buffer with INT 16h
 * function 05h, or the mouse pointer moved with INT 33h function 04h.
 * An entry is four words: tick, kind (0 key, 1 pointer), then the keystroke,
 * or the pointer's x and y in the driver's coordinates. */
	.code16
	.section .text.keys_isr, "ax"
	.globl keys_isr
keys_isr:
	pushw	%ds
	pushal
	pushw	%cs
	popw	%ds
	incw	keys_ticks
	movw	keys_next, %si
1:	cmpw	keys_count, %si
	jae	2f
	movw	%si, %bx
	shlw	$3, %bx
	movw	keys_table(%bx), %ax
	cmpw	keys_ticks, %ax
	ja	2f
	movw	keys_table+4(%bx), %cx	/* CH scan code, CL character; or x */
	movw	keys_table+6(%bx), %dx	/* y */
	cmpw	$0, keys_table+2(%bx)
	jne	3f
	movb	$0x05, %ah
	int	$0x16
	jmp	4f
3:	movw	$0x0004, %ax
	int	$0x33
4:	incw	%si
	jmp	1b
2:	movw	%si, keys_next
	popal
	popw	%ds
	ljmp	*%cs:keys_old
	.section .note.GNU-stack,"",@progbits
