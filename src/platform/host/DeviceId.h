#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// The device's unique identifier, as a phone gives it to an application: the same text every run.
class DeviceId {
public:
    virtual ~DeviceId() = default;
    virtual std::string UniqueIdentifier() const = 0;
};

// On the desktop there is no such identifier to ask for: a random one (32 hexadecimal digits from the
// secure random source) is made on first use and kept in the data folder as "device-id" (mode 0600).
// Nothing, with `error` naming the file, when it cannot be read or made; a file that holds something
// else is left as it is.
std::shared_ptr<DeviceId> OpenDeviceId(const std::filesystem::path& dataDir, std::string& error);

// A given identifier (tests).
class FixedDeviceId : public DeviceId {
public:
    explicit FixedDeviceId(std::string id) : id_(std::move(id)) {}
    std::string UniqueIdentifier() const override { return id_; }

private:
    std::string id_;
};

}  // namespace platform
