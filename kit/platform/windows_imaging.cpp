// The platform's picture encoding on Windows (platform.h's "pictures the
// system encodes"), through the Windows Imaging Component: indexed PNG
// files, and the GIF recorder's images, in the picture's own palette.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "platform/platform.h"

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <vector>

namespace kit::platform {
namespace {

// A COM interface held, released when it goes.
template <class T>
struct Held {
  T *p = nullptr;
  Held() = default;
  Held(const Held &) = delete;
  Held &operator=(const Held &) = delete;
  ~Held() {
    if (p) p->Release();
  }
  T **out() { return &p; }
  T *operator->() const { return p; }
};

// The imaging component's factory, made once for each thread that asks
// (COM is started for it, and stays so).
IWICImagingFactory *imaging(HRESULT *hr) {
  thread_local HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  (void)started;  // already started in another mode is as good
  thread_local Held<IWICImagingFactory> factory;
  if (!factory.p)
    *hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void **>(factory.out()));
  return factory.p;
}

std::string failure(ImageFile kind, const char *step, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof text, "the system's %s encoder failed to %s (0x%08lX)",
                kind == ImageFile::png ? "PNG" : "GIF", step, static_cast<unsigned long>(hr));
  return text;
}

}  // namespace

bool encode_image(ImageFile kind, const uint8_t *pixels, int width, int height, const uint8_t *rgb,
                  int colours, std::vector<uint8_t> *file, std::string *why) {
  HRESULT hr = S_OK;
  IWICImagingFactory *factory = imaging(&hr);
  if (!factory) {
    *why = failure(kind, "start", hr);
    return false;
  }
  Held<IStream> stream;
  Held<IWICBitmapEncoder> encoder;
  Held<IWICBitmapFrameEncode> frame;
  Held<IPropertyBag2> options;
  Held<IWICPalette> palette;
  auto step = [&](HRESULT result, const char *what) {
    if (FAILED(result)) *why = failure(kind, what, result);
    return SUCCEEDED(result);
  };
  if (!step(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()), "make its stream") ||
      !step(factory->CreateEncoder(
                kind == ImageFile::png ? GUID_ContainerFormatPng : GUID_ContainerFormatGif, nullptr,
                encoder.out()),
            "start") ||
      !step(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), "start") ||
      !step(encoder->CreateNewFrame(frame.out(), options.out()), "make a frame") ||
      !step(frame->Initialize(options.p), "make a frame") ||
      !step(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), "size it"))
    return false;
  // 8-bit indexes in the picture's own palette, so that a pixel's value in
  // the file is its index on the page.
  WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
  if (!step(frame->SetPixelFormat(&format), "take palette indexes")) return false;
  if (format != GUID_WICPixelFormat8bppIndexed) {
    *why = failure(kind, "take palette indexes", E_NOTIMPL);
    return false;
  }
  std::vector<WICColor> entries(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i)
    entries[i] = 0xFF000000u | static_cast<WICColor>(rgb[3 * i]) << 16 |
                 static_cast<WICColor>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  const UINT size = static_cast<UINT>(width) * static_cast<UINT>(height);
  if (!step(factory->CreatePalette(palette.out()), "make a palette") ||
      !step(palette->InitializeCustom(entries.data(), static_cast<UINT>(colours)),
            "make a palette") ||
      !step(frame->SetPalette(palette.p), "take the palette") ||
      !step(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width), size,
                               const_cast<BYTE *>(pixels)),
            "take the pixels") ||
      !step(frame->Commit(), "finish the frame") || !step(encoder->Commit(), "finish"))
    return false;
  STATSTG about{};
  HGLOBAL memory = nullptr;
  if (!step(stream->Stat(&about, STATFLAG_NONAME), "say its size") ||
      !step(GetHGlobalFromStream(stream.p, &memory), "give its bytes"))
    return false;
  const size_t bytes = static_cast<size_t>(about.cbSize.QuadPart);
  const void *data = GlobalLock(memory);
  if (!data) {
    *why = failure(kind, "give its bytes", E_UNEXPECTED);
    return false;
  }
  const auto *first = static_cast<const uint8_t *>(data);
  file->assign(first, first + bytes);
  GlobalUnlock(memory);
  return true;
}

}  // namespace kit::platform
