#include "platform/media/alsa/AlsaCaptureList.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/foundation/StringFormat.h"
#include "platform/media/UsbCameraIdentity.h"
#include "platform/media/v4l2/SysfsUsbDevice.h"

namespace platform::media::alsa {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool readInt(std::string_view text, int& value) {
  text = trimmed(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  while (!text.empty()) {
    const auto end = text.find('\n');
    result.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return result;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<AsoundCard> parseAsoundCards(std::string_view text) {
  // " 1 [Glintframe     ]: USB-Audio - Tarvel Glintframe 830", then an indented long name.
  std::vector<AsoundCard> cards;
  for (const auto line : lines(text)) {
    const auto open = line.find('[');
    const auto close = line.find("]: ");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) continue;
    AsoundCard card;
    if (!readInt(line.substr(0, open), card.index)) continue;
    card.id = trimmed(line.substr(open + 1, close - open - 1));
    const auto rest = line.substr(close + 3);
    const auto dash = rest.find(" - ");
    if (card.id.empty() || dash == std::string_view::npos) continue;
    card.driver = trimmed(rest.substr(0, dash));
    card.name = trimmed(rest.substr(dash + 3));
    cards.push_back(std::move(card));
  }
  return cards;
}

std::vector<AsoundPcm> parseAsoundPcms(std::string_view text) {
  // "01-00: USB Audio : USB Audio : capture 1"
  std::vector<AsoundPcm> pcms;
  for (const auto line : lines(text)) {
    const auto dash = line.find('-');
    const auto colon = line.find(':');
    if (dash == std::string_view::npos || colon == std::string_view::npos || dash > colon) continue;
    AsoundPcm pcm;
    if (!readInt(line.substr(0, dash), pcm.card) || !readInt(line.substr(dash + 1, colon - dash - 1), pcm.device))
      continue;
    // The directions end the line, capture last, each with its count of subdevices; the names
    // before them are free text.
    const auto capture = line.rfind(": capture ");
    int subdevices = 0;
    pcm.capture = capture != std::string_view::npos && capture > colon &&
                  readInt(line.substr(capture + 10), subdevices) && subdevices > 0;
    pcms.push_back(pcm);
  }
  return pcms;
}

std::vector<CaptureEndpoint> captureEndpoints(const std::string& procAsound, const std::string& sysClassSound) {
  const auto cards = parseAsoundCards(readFile(procAsound + "/cards"));
  const auto pcms = parseAsoundPcms(readFile(procAsound + "/pcm"));
  std::vector<CaptureEndpoint> endpoints;
  for (const auto& card : cards) {
    const auto usb = sysfsUsbDevice(platform::format("%s/card%d", sysClassSound.c_str(), card.index));
    const std::string usbName = usb ? usbAudioFunctionName(*usb) : std::string();
    const std::string name = usbName.empty() ? card.name : usbName;
    std::vector<CaptureEndpoint> cardEndpoints;
    for (const auto& pcm : pcms) {
      if (pcm.card != card.index || !pcm.capture) continue;
      CaptureEndpoint endpoint;
      endpoint.uniqueID = platform::format("alsa:hw:CARD=%s,DEV=%d", card.id.c_str(), pcm.device);
      endpoint.pcmName = platform::format("plughw:CARD=%s,DEV=%d", card.id.c_str(), pcm.device);
      endpoint.name = name;
      endpoint.modelID = usb ? usbMicrophoneModelID(name, usb->vendor, usb->product) : card.driver;
      endpoint.usbDevicePath = usb ? usb->devicePath : std::string();
      cardEndpoints.push_back(std::move(endpoint));
    }
    // A card with several capture devices names each by its device number as well.
    if (cardEndpoints.size() > 1)
      for (std::size_t i = 0; i < cardEndpoints.size(); ++i)
        cardEndpoints[i].name += platform::format(" (%zu)", i + 1);
    endpoints.insert(endpoints.end(), cardEndpoints.begin(), cardEndpoints.end());
  }
  return endpoints;
}

}  // namespace platform::media::alsa
