#pragma once

// Told when the web viewer's sheet closes.
class WebKitVCDelegate {
public:
    virtual ~WebKitVCDelegate() = default;
    virtual void webViewDidClose() = 0;
};
