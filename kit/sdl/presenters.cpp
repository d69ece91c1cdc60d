// The window's two presenters (presenters.h): the window's own framebuffer,
// and SDL's renderer.
#include "sdl/presenters.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "backend/present.h"
#include "backend/scale.h"

namespace kit::sdl {
namespace {

constexpr uint32_t xrgb(Rgb c) {
  return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// Draws into the window's own framebuffer (on X11 a shared-memory image the
// server copies straight to the screen, sent without waiting for its
// answer) and sends only the rows that changed: the ticker's scroll
// touches 9 of 200; and of the rows a moving pointer alone changed, only
// the columns where it is and where it was. No GPU, no waiting for the display's refresh, and
// every output pixel is chosen here, by the scaling's rule (scale.h).
class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window *window, Scaling scaling, std::unique_ptr<ImageSender> sender)
      : window_(window), scaling_(scaling), sender_(std::move(sender)) {}

  bool resize(int mode_w, int mode_h, int shown_w, int shown_h) override {
    surface_ = nullptr;
    if (sender_) {
      int w = shown_w, h = shown_h;
      if (w < 1 || h < 1) SDL_GetWindowSize(window_, &w, &h);
      surface_ = sender_->canvas(w, h);
      if (!surface_) sender_.reset();  // SDL's surface from now on
    }
    if (!surface_) surface_ = SDL_GetWindowSurface(window_);
    if (!surface_ || surface_->format->BytesPerPixel != 4) return false;
    // SDL sizes the framebuffer by its own record of the window, which can
    // be larger than the window (see X11Link::shown_size); the picture
    // goes into the part the window shows.
    draw_w = shown_w > 0 ? std::min(surface_->w, shown_w) : surface_->w;
    draw_h = shown_h > 0 ? std::min(surface_->h, shown_h) : surface_->h;
    fit = scale::place(scaling_, mode_w, mode_h, draw_w, draw_h);
    // Blending mixes the channels byte by byte: 8 bits each.
    const SDL_PixelFormat &f = *surface_->format;
    const bool bytes = (f.Rmask | f.Gmask | f.Bmask) == 0xFFFFFFu ||
                       (f.Rmask | f.Gmask | f.Bmask) == 0xFFFFFF00u;
    rows_.layout(mode_w, mode_h, fit.dest, bytes ? scaling_ : Scaling::exact);
    mode_h_ = mode_h;
    return true;
  }

  uint32_t pixel(Rgb c) const override {
    return surface_ ? SDL_MapRGB(surface_->format, c.r, c.g, c.b) : xrgb(c);
  }

  void show(const frame::Frame &f, bool full) override {
    if (!surface_ || surface_->pitch % 4 != 0) return;
    const std::vector<uint32_t> &frame = f.pixels();
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    if (full) SDL_FillRect(surface_, nullptr, pixel(Rgb{0, 0, 0}));
    auto *base = static_cast<uint32_t *>(surface_->pixels);
    const size_t pitch = static_cast<size_t>(surface_->pitch) / 4;
    rects_.clear();
    const layout::Rect &d = fit.dest;
    if (full) {
      rows_.draw(frame, frame::Rows{0, mode_h_ - 1}, base, pitch);
    } else {
      const auto [x0, x1] = rows_.columns_showing(f.columns());
      for (const frame::Rows &r : f.runs()) {
        const auto [y0, y1] = rows_.draw(frame, r, base, pitch, f.columns());
        if (y0 < y1 && x0 < x1) rects_.push_back(SDL_Rect{d.x + x0, d.y + y0, x1 - x0, y1 - y0});
      }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    if (full) rects_.assign(1, SDL_Rect{0, 0, surface_->w, surface_->h});
    if (rects_.empty()) return;
    if (sender_) sender_->send(rects_.data(), static_cast<int>(rects_.size()));
    else  // one update, so one round trip to the server
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

  std::string name() const override {
    return sender_ ? "a shared-memory image" : "the window surface";
  }
  bool waits_for_display() const override { return !sender_; }

 private:
  SDL_Window *window_;
  Scaling scaling_;
  std::unique_ptr<ImageSender> sender_;
  SDL_Surface *surface_ = nullptr;
  present::Spreader<uint32_t> rows_;
  int mode_h_ = 1;
  std::vector<SDL_Rect> rects_;
};

// Draws through SDL's renderer (usually the GPU), which knows the true
// drawable size on HiDPI displays. For exact and whole the texture holds the
// rows already spread to the final height, so the renderer only ever widens
// pixels by a whole factor, which no renderer blurs or rounds differently;
// below 1x it shrinks the 1x picture. For sharp the texture is the picture
// itself, scaled here by the same rule as the surface's (the GPU's own
// linear filter would round otherwise), and the renderer copies it 1:1.
// Only the texture rows that show changed mode rows are written; the
// renderer then draws the whole picture again, as a renderer's back buffer
// holds nothing from one present to the next.
class RendererPresenter final : public Presenter {
 public:
  RendererPresenter(SDL_Window *window, Scaling scaling) : scaling_(scaling) {
    renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  ~RendererPresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
  }

  bool resize(int mode_w, int mode_h, int, int) override {
    if (!renderer_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w < 1 || h < 1) return false;
    mode_w_ = mode_w;
    mode_h_ = mode_h;
    draw_w = w;
    draw_h = h;
    fit = scale::place(scaling_, mode_w, mode_h, w, h);
    whole_picture_ = scaling_ == Scaling::sharp && fit.scale >= 1;
    const int rows = whole_picture_ ? fit.dest.h
                     : scaling_ == Scaling::whole
                         ? fit.dest.h
                         : layout::display_height(mode_w) * std::max(fit.scale, 1);
    const int columns = whole_picture_ ? fit.dest.w : mode_w;
    if (whole_picture_) spread_.layout(mode_w, mode_h, {0, 0, fit.dest.w, fit.dest.h}, scaling_);
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 columns, rows);
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    rows_ = rows;
    filled_ = false;
    return true;
  }

  uint32_t pixel(Rgb c) const override { return xrgb(c); }

  void show(const frame::Frame &f, bool full) override {
    if (!texture_) return;
    const std::vector<uint32_t> &frame = f.pixels();
    const std::vector<frame::Rows> &runs = f.runs();
    // The texture rows from the first run's to the last's: one lock.
    frame::Rows shown{runs.empty() ? 0 : runs.front().first, runs.empty() ? -1 : runs.back().last};
    if (full || !filled_) shown = {0, mode_h_ - 1};
    const auto [y0, y1] = whole_picture_ ? spread_.rows_showing(shown)
                                         : present::rows_showing(shown, rows_, mode_h_);
    void *pixels = nullptr;
    int pitch = 0;
    // A locked rectangle is written whole: what it held before is not kept.
    const int columns = whole_picture_ ? fit.dest.w : mode_w_;
    const SDL_Rect rect{0, y0, columns, y1 - y0};
    if (y0 < y1 && SDL_LockTexture(texture_, &rect, &pixels, &pitch) == 0) {
      const size_t row_bytes = static_cast<size_t>(mode_w_) * sizeof(uint32_t);
      spread_.frame_changed();
      for (int row = y0; whole_picture_ && row < y1; ++row)
        spread_.row(frame, row,
                    reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) +
                                                 static_cast<size_t>(row - y0) * pitch));
      for (int row = y0; !whole_picture_ && row < y1; ++row) {
        const int src = layout::source_row(row, rows_, mode_h_);
        std::memcpy(static_cast<uint8_t *>(pixels) + static_cast<size_t>(row - y0) * pitch,
                    frame.data() + static_cast<size_t>(src) * mode_w_, row_bytes);
      }
      SDL_UnlockTexture(texture_);
      filled_ = filled_ || (y0 == 0 && y1 == rows_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dest{fit.dest.x, fit.dest.y, fit.dest.w, fit.dest.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
  }

  std::string name() const override {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
      return std::string("the ") + info.name + " renderer";
    return "a renderer";
  }

 private:
  Scaling scaling_;
  bool whole_picture_ = false;          // the texture is the picture, 1:1
  present::Spreader<uint32_t> spread_;  // sharp's rule, into the texture
  SDL_Renderer *renderer_ = nullptr;
  SDL_Texture *texture_ = nullptr;
  int mode_w_ = 1, mode_h_ = 1, rows_ = 0;
  bool filled_ = false;  // the texture has been written whole since it was made
};

}  // namespace

std::unique_ptr<Presenter> surface_presenter(SDL_Window *window, Scaling scaling,
                                             std::unique_ptr<ImageSender> sender) {
  return std::make_unique<SurfacePresenter>(window, scaling, std::move(sender));
}

std::unique_ptr<Presenter> renderer_presenter(SDL_Window *window, Scaling scaling) {
  return std::make_unique<RendererPresenter>(window, scaling);
}

}  // namespace kit::sdl
