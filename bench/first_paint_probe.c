/* Watches a rectangle of the X screen for the panel's first frame: the frame clears the
 * window to the panel's background colour, which nothing else on the virtual display shows.
 * tools/bench.sh uses it to time the first paint from outside the module.
 *
 *   first_paint_probe X Y WIDTH HEIGHT [TIMEOUT_S]      (DISPLAY names the screen)
 *
 * First it waits until the rectangle shows none of the colour (a window of an earlier run
 * may still be on the screen), then prints "ready" and polls the rectangle as fast as the X
 * server hands it over. When at least MIN_PIXELS pixels have the colour it prints
 * "painted T_SEEN T_BEFORE POLLS": the wall clock (seconds since 1970, CLOCK_REALTIME) of the
 * poll that saw it and of the poll before (the paint lies between the two), and the polls
 * made. "none" when the timeout passes first, "stale" when the colour never went away.
 * Build: cc -O2 -o first_paint_probe first_paint_probe.c -lX11 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define BACKGROUND 0x353540UL /* the panel's clear colour */
#define MIN_PIXELS 64

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

/* Pixels of the rectangle in the background colour. */
static long CountBackground(Display* d, Window root, int x, int y, int w, int h) {
    XImage* image = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    long n = 0;
    if (image == NULL) return -1;
    if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000UL &&
        image->green_mask == 0xff00UL && image->blue_mask == 0xffUL) {
        for (int row = 0; row < h; ++row) {
            const unsigned int* p =
                (const unsigned int*)(image->data + (long)row * image->bytes_per_line);
            for (int col = 0; col < w; ++col) n += (p[col] & 0xffffffU) == BACKGROUND;
        }
    } else {
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                unsigned long v = XGetPixel(image, col, row);
                unsigned long rgb = ((v & image->red_mask) ? ((v & image->red_mask) * 0xffUL /
                                                              image->red_mask) << 16 : 0) |
                                    ((v & image->green_mask) ? ((v & image->green_mask) * 0xffUL /
                                                                image->green_mask) << 8 : 0) |
                                    ((v & image->blue_mask) ? (v & image->blue_mask) * 0xffUL /
                                                                  image->blue_mask : 0);
                n += rgb == BACKGROUND;
            }
    }
    XDestroyImage(image);
    return n;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: first_paint_probe X Y WIDTH HEIGHT [TIMEOUT_S]\n");
        return 0;
    }
    int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
    double timeout = argc > 5 ? atof(argv[5]) : 30.0;
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        printf("nodisplay\n");
        return 0;
    }
    Window root = DefaultRootWindow(d);
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + w > sw) w = sw - x;
    if (y + h > sh) h = sh - y;
    if (w <= 0 || h <= 0) {
        printf("offscreen\n");
        return 0;
    }
    double start = Now();
    while (CountBackground(d, root, x, y, w, h) >= MIN_PIXELS) {
        if (Now() - start > 10.0) {
            printf("stale\n");
            return 0;
        }
        struct timespec pause = {0, 20000000};
        nanosleep(&pause, NULL);
    }
    printf("ready\n");
    fflush(stdout);
    start = Now();
    double before = start;
    long polls = 0;
    for (;;) {
        double t = Now();
        long n = CountBackground(d, root, x, y, w, h);
        ++polls;
        double seen = Now();
        if (n >= MIN_PIXELS) {
            /* The image was taken between t and seen; the poll before did not show it. */
            printf("painted %.6f %.6f %ld\n", seen, before, polls);
            break;
        }
        before = t;
        if (seen - start > timeout) {
            printf("none\n");
            break;
        }
    }
    XCloseDisplay(d);
    return 0;
}
