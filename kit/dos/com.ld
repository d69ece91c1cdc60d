/* A DOS .COM program: one 64 KB segment that DOS loads at offset 100h, just
 * after the program segment prefix. Code, constants and data follow each
 * other; the BSS and then the stack (from the segment's top, downwards)
 * take the rest. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  __psp = 0;
  . = 0x100;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
  }
  .fini_array : {
    __fini_array_start = .;
    KEEP(*(SORT(.fini_array.*))) KEEP(*(.fini_array))
    __fini_array_end = .;
  }
  .data : { *(.data .data.*) }
  . = ALIGN(2);
  __bss_start = .;
  .bss : { *(.bss .bss.*) *(COMMON) }
  . = ALIGN(16);
  __bss_end = .;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.dtors*) }
}

/* Code, data and BSS must leave room in the 64 KB segment for the stack. */
ASSERT(__bss_end <= 0xF000, "the program's code and data leave less than 4 KB of its 64 KB segment for the stack")
