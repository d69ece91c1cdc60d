/* The ticker: a text slid through the title bar one pixel at a time. */
#ifndef TICKER_H
#define TICKER_H

/* The most characters the bar's window shows at once, 6 pixels each. */
#define TITLE_MAX 44

/* Slides text through the bar's window from its right end to its left end
 * and out. The screen is open in mode 13 with the bar painted on page 0.
 * A longer text than TITLE_MAX characters is cut to its first TITLE_MAX. */
void scroll_title(const char *text);

#endif
