/* Start-up of a .COM program. DOS enters at 100h with CS = DS = ES = SS =
 * the program segment prefix and SP near the top of the segment. The
 * compiler's 16-bit code addresses memory through 32-bit registers, so the
 * stack pointer is widened first; then the BSS is cleared, the static
 * constructors run and main's result goes to exit, which runs the
 * destructors and ends the program through DOS. */
	.code16
	.section .text.start, "ax"
	.globl _start
_start:
	cli
	movzwl	%sp, %esp
	sti
	cld
	movw	$__bss_start, %di
	movw	$__bss_end, %cx
	subw	%di, %cx
	xorb	%al, %al
	rep stosb
	movw	$__init_array_start, %si
1:	cmpw	$__init_array_end, %si
	jae	2f
	movzwl	%si, %esi
	calll	*(%si)
	addw	$4, %si
	jmp	1b
2:	calll	main
	pushl	%eax			/* exit(main's result): the destructors, then DOS */
	calll	exit
	.section .note.GNU-stack,"",@progbits
