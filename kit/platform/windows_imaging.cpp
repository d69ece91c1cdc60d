// The platform's picture encoding on Windows (platform.h's "pictures the
// system encodes" and "pictures the system decodes"), through the Windows
// Imaging Component: indexed PNG files, and the GIF recorder's images, in
// the picture's own palette; the first picture of a PNG or GIF file read.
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

namespace {

// 1, 2 or 4 bits a pixel, the leftmost pixel in the byte's high bits, to a
// byte each.
void unpack(const uint8_t *row, int width, int bits, uint8_t *to) {
  const int per = 8 / bits, mask = (1 << bits) - 1;
  for (int x = 0; x < width; ++x)
    to[x] = static_cast<uint8_t>(row[x / per] >> (8 - bits * (x % per + 1)) & mask);
}

}  // namespace

Decoded decode_image(ImageFile kind, const uint8_t *bytes, size_t size, DecodedImage *out,
                     std::string *why) {
  const char *name = kind == ImageFile::png ? "PNG" : "GIF";
  auto refused = [&](const char *step, HRESULT hr) {
    char text[96];
    std::snprintf(text, sizeof text, "the system's %s decoder failed to %s (0x%08lX)", name, step,
                  static_cast<unsigned long>(hr));
    *why = text;
    return Decoded::failed;
  };
  HRESULT hr = S_OK;
  IWICImagingFactory *factory = imaging(&hr);
  if (!factory) {
    refused("start", hr);
    return Decoded::unavailable;
  }
  if (size > 0xFFFFFFFFu) return refused("take the file", E_OUTOFMEMORY);
  Held<IWICStream> stream;
  Held<IWICBitmapDecoder> decoder;
  Held<IWICBitmapFrameDecode> frame;
  // The decoder named by the kind, not one the system guesses from the
  // bytes: a GIF file is never read as a PNG file, nor one as anything else.
  const GUID &container = kind == ImageFile::png ? GUID_ContainerFormatPng
                                                 : GUID_ContainerFormatGif;
  if (FAILED(hr = factory->CreateStream(stream.out())) ||
      FAILED(
          hr = stream->InitializeFromMemory(const_cast<BYTE *>(bytes), static_cast<DWORD>(size))))
    return refused("take the file", hr);
  if (FAILED(hr = factory->CreateDecoder(container, nullptr, decoder.out())))
    return refused("start", hr);
  if (FAILED(hr = decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand)) ||
      FAILED(hr = decoder->GetFrame(0, frame.out())))
    return refused("read the file", hr);
  UINT w = 0, h = 0;
  WICPixelFormatGUID format{};
  if (FAILED(hr = frame->GetSize(&w, &h)) || FAILED(hr = frame->GetPixelFormat(&format)))
    return refused("read the file", hr);
  if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) return refused("size it", E_INVALIDARG);
  DecodedImage got;
  got.width = static_cast<int>(w);
  got.height = static_cast<int>(h);
  got.pixels.assign(static_cast<size_t>(w) * h * 3, 0);
  int bits = 0;
  if (format == GUID_WICPixelFormat8bppIndexed) bits = 8;
  if (format == GUID_WICPixelFormat4bppIndexed) bits = 4;
  if (format == GUID_WICPixelFormat2bppIndexed) bits = 2;
  if (format == GUID_WICPixelFormat1bppIndexed) bits = 1;
  if (bits) {
    // The file's own palette and its indexes as they are.
    Held<IWICPalette> palette;
    UINT count = 0;
    if (FAILED(hr = factory->CreatePalette(palette.out())) ||
        FAILED(hr = frame->CopyPalette(palette.p)) || FAILED(hr = palette->GetColorCount(&count)))
      return refused("read the palette", hr);
    std::vector<WICColor> colours(count);
    if (count > 0 && FAILED(hr = palette->GetColors(count, colours.data(), &count)))
      return refused("read the palette", hr);
    for (UINT i = 0; i < count; ++i)
      for (int shift : {16, 8, 0}) got.rgb.push_back(static_cast<uint8_t>(colours[i] >> shift));
    const UINT stride = (w * static_cast<UINT>(bits) + 7) / 8;
    std::vector<uint8_t> packed(static_cast<size_t>(stride) * h);
    if (FAILED(hr = frame->CopyPixels(nullptr, stride, static_cast<UINT>(packed.size()),
                                      packed.data())))
      return refused("read the pixels", hr);
    got.pixels.resize(static_cast<size_t>(w) * h);
    for (UINT y = 0; y < h; ++y)
      unpack(packed.data() + static_cast<size_t>(stride) * y, got.width, bits,
             got.pixels.data() + static_cast<size_t>(w) * y);
  } else {
    // Any other form as 8-bit blue, green, red and alpha, the alpha dropped.
    Held<IWICBitmapSource> converted;
    if (FAILED(hr = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.p, converted.out())))
      return refused("convert the pixels", hr);
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    if (FAILED(hr = converted->CopyPixels(nullptr, w * 4, static_cast<UINT>(bgra.size()),
                                          bgra.data())))
      return refused("read the pixels", hr);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
      got.pixels[3 * i] = bgra[4 * i + 2];
      got.pixels[3 * i + 1] = bgra[4 * i + 1];
      got.pixels[3 * i + 2] = bgra[4 * i];
    }
  }
  *out = std::move(got);
  return Decoded::ok;
}

}  // namespace kit::platform
