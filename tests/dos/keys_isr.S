/* KEYS.COM's clock handler, chained into INT 1Ch (which the BIOS's timer
 * interrupt calls on every tick): counts ticks and puts each keystroke whose
 * tick has come into the BIOS keyboard buffer with INT 16h function 05h. */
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
	shlw	$2, %bx
	movw	keys_table(%bx), %ax
	cmpw	keys_ticks, %ax
	ja	2f
	movw	keys_table+2(%bx), %cx	/* CH scan code, CL character */
	movb	$0x05, %ah
	int	$0x16
	incw	%si
	jmp	1b
2:	movw	%si, keys_next
	popal
	popw	%ds
	ljmp	*%cs:keys_old
	.section .note.GNU-stack,"",@progbits
