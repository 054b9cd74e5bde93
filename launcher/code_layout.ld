/* The interpreter's code and the C library's each start on a page of
   their own, ahead of the rest, so that what the launcher and RexxUtil add
   or drop does not move them: moving them by 16 or 48 bytes changed the
   time of interpreter-bound programs by 3 percent with the same
   instructions (bench/README.md, (i)). */
SECTIONS
{
  .text.interpreter : ALIGN(4096) { *libregina.a:*(.text .text.*) }
  .text.libc : ALIGN(4096) { *libc.a:*(.text .text.*) }
}
INSERT BEFORE .text;
