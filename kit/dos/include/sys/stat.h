/* stat() of the DOS build: whether a path exists, through DOS's file
 * attribute call; st_mode tells a directory from a file. */
#ifndef KIT_DOS_SYS_STAT_H
#define KIT_DOS_SYS_STAT_H

#ifdef __cplusplus
extern "C" {
#endif

#define S_IFDIR 0040000
#define S_IFREG 0100000

struct stat {
  unsigned short st_mode;
};

int stat(const char *path, struct stat *out);

#ifdef __cplusplus
}
#endif

#endif
