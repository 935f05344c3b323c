/* The Linux-side reference for our FITS files, built against Debian's cfitsio by fits_peer.py.
 *
 *   fits_reference rewrite <ours.fit> <out.fit>
 *   fits_reference strings <ours.fit>
 *
 * reads one of our files with cfitsio (image and every keyword after BSCALE) and writes the same
 * image and keywords as a new file through cfitsio's own calls, the way the common FITS stack writes
 * a camera frame: create the file, create an unsigned 16-bit image, write the pixels, then add each
 * keyword with its type and comment. The two files must be equal byte for byte.
 *
 * "strings" prints every string keyword of the primary header as cfitsio reads it, one a line: the
 * name, a tab and the value, or the name, a tab, "!" and cfitsio's status when it refuses the card. */
#include <fitsio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char *what, int status)
{
    fprintf(stderr, "%s: cfitsio status %d\n", what, status);
    fits_report_error(stderr, status);
    return 1;
}

static int rewrite(const char *inPath, const char *outPath)
{
    fitsfile *in = NULL, *out = NULL;
    int status = 0, bitpix = 0, naxis = 0, keyCount = 0, more = 0, anynul = 0;
    long naxes[3] = {1, 1, 1};
    if (fits_open_file(&in, inPath, READONLY, &status))
        return fail("open", status);
    if (fits_get_img_param(in, 3, &bitpix, &naxis, naxes, &status))
        return fail("image parameters", status);
    long count = naxes[0] * (naxis > 1 ? naxes[1] : 1) * (naxis > 2 ? naxes[2] : 1);
    unsigned short *pixels = malloc(sizeof *pixels * (size_t)count);
    if (fits_read_img(in, TUSHORT, 1, count, NULL, pixels, &anynul, &status))
        return fail("read image", status);

    char outName[4096];
    snprintf(outName, sizeof outName, "!%s", outPath);
    if (fits_create_file(&out, outName, &status) || fits_create_img(out, USHORT_IMG, naxis, naxes, &status) ||
        fits_write_img(out, TUSHORT, 1, count, pixels, &status))
        return fail("write image", status);

    if (fits_get_hdrspace(in, &keyCount, &more, &status))
        return fail("header space", status);
    int afterScale = 0;
    for (int i = 1; i <= keyCount; ++i) {
        char name[FLEN_KEYWORD], value[FLEN_VALUE], comment[FLEN_COMMENT], type = 0;
        if (fits_read_keyn(in, i, name, value, comment, &status))
            return fail("read keyword", status);
        if (!afterScale) {
            afterScale = strcmp(name, "BSCALE") == 0;
            continue;
        }
        if (fits_get_keytype(value, &type, &status))
            return fail(name, status);
        if (type == 'C') {
            char text[FLEN_VALUE];
            if (fits_read_key(in, TSTRING, name, text, NULL, &status) ||
                fits_write_key(out, TSTRING, name, text, comment, &status))
                return fail(name, status);
        } else if (type == 'I') {
            long number = strtol(value, NULL, 10);
            if (fits_write_key(out, TLONG, name, &number, comment, &status))
                return fail(name, status);
        } else {
            double number = strtod(value, NULL);
            if (fits_write_key(out, TDOUBLE, name, &number, comment, &status))
                return fail(name, status);
        }
    }
    free(pixels);
    if (fits_close_file(in, &status) || fits_close_file(out, &status))
        return fail("close", status);
    return 0;
}

static int strings(const char *path)
{
    fitsfile *in = NULL;
    int status = 0, keyCount = 0, more = 0;
    if (fits_open_file(&in, path, READONLY, &status) || fits_get_hdrspace(in, &keyCount, &more, &status))
        return fail("open", status);
    for (int i = 1; i <= keyCount; ++i) {
        char card[FLEN_CARD], name[FLEN_KEYWORD], text[FLEN_VALUE];
        int length = 0;
        if (fits_read_record(in, i, card, &status))
            return fail("read card", status);
        fits_get_keyname(card, name, &length, &status);
        if (status || card[10] != '\'') {
            status = 0;
            continue;
        }
        if (fits_read_key(in, TSTRING, name, text, NULL, &status)) {
            printf("%s\t!%d\n", name, status);
            status = 0;
            fits_clear_errmsg();
            continue;
        }
        printf("%s\t%s\n", name, text);
    }
    fits_close_file(in, &status);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "rewrite") == 0)
        return rewrite(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "strings") == 0)
        return strings(argv[2]);
    fprintf(stderr, "usage: fits_reference rewrite <ours.fit> <out.fit> | strings <ours.fit>\n");
    return 2;
}
