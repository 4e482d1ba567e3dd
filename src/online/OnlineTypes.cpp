#include "online/OnlineTypes.h"

#include "online/Client.h"
#include "platform/scene/Registry.h"

void RegisterOnlineTypes(platform::Registry& r) {
    r.Register<Client>("Client")
        .Method("RetryHandShake", &Client::RetryHandShake)
        .Method("OnApplicationPause", &Client::OnApplicationPause);
}
