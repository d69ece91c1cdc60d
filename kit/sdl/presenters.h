// The window's presenters: they put a composed frame (mode resolution, in
// the presenter's pixel format) on the screen, spread over the rectangle
// that scale::place gives by the scaling's rule (KIT_SCALE). One draws into
// the window's own framebuffer, the other through SDL's renderer
// (presenters.cpp); both give the same pixels.
#ifndef KIT_SDL_PRESENTERS_H
#define KIT_SDL_PRESENTERS_H

#include <SDL_rect.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/frame.h"
#include "backend/layout.h"

namespace kit::sdl {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // After the window opened or changed size: the drawable's size in pixels
  // and the picture's place in it. shown_w x shown_h is the window's size as
  // the display has it, when known (0 otherwise). False when the presenter
  // cannot work.
  virtual bool resize(int mode_w, int mode_h, int shown_w, int shown_h) = 0;
  virtual uint32_t pixel(Rgb c) const = 0;
  // Shows the frame; only its last update's runs of rows changed since the
  // last show, in its columns() (frame::Frame), unless `full` (after a
  // resize or an expose).
  virtual void show(const frame::Frame &frame, bool full) = 0;
  virtual std::string name() const = 0;
  // Whether show() waits for the display's answer, reading what came
  // before it into Xlib's queue.
  virtual bool waits_for_display() const { return true; }

  int draw_w = 1, draw_h = 1;
  layout::Fit fit{0, {0, 0, 1, 1}};
};

// A frame buffer of the window's that its owner sends to the screen itself
// (x11_image.h), in place of SDL's window surface.
class ImageSender {
 public:
  virtual ~ImageSender() = default;
  // The buffer, w x h pixels, made anew when the size changed; null when
  // it cannot be had.
  virtual SDL_Surface *canvas(int w, int h) = 0;
  // Has the screen show these rectangles of it, without waiting for the
  // display to answer.
  virtual void send(const SDL_Rect *rects, int count) = 0;
};

// Draws into the window's own framebuffer, sending only the rows that
// changed: into `sender`'s buffer when there is one and it can be had,
// otherwise into SDL's window surface (which waits for the display to
// answer every update), every output pixel by the scaling's rule. A window
// that had SDL's surface cannot take a renderer afterwards.
std::unique_ptr<Presenter> surface_presenter(SDL_Window *window, Scaling scaling,
                                             std::unique_ptr<ImageSender> sender = nullptr);

// Draws through SDL's renderer, usually on the GPU.
std::unique_ptr<Presenter> renderer_presenter(SDL_Window *window, Scaling scaling);

}  // namespace kit::sdl

#endif
