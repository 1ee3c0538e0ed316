/*
 * Builds the inputs for the vision tests and gathers the results that come back. Networks are
 * written as Caffe text plus a binary weight file, encoded from the inside out: blobs first, then
 * layers, then the net. drawPage renders a page at known corners and brightRegionCorners finds
 * corners in an image in the same order, so a test can compare the two index by index.
 * ResultRecorder holds the shared state: callback appends under a mutex while a test waits on
 * another thread, and a test that counts from zero has to call reset first.
 */
#include "VisionFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace {

#if defined(__SANITIZE_THREAD__)
// OpenCV's parallel loops hand their work to TBB threads whose synchronisation ThreadSanitizer cannot see; run them
// serially under it, so that what it reports is the engines' own threading.
const bool serialOpenCV = [] {
    cv::setNumThreads(0);
    return true;
}();
#endif

// Just enough of the protocol buffer wire format to write a Caffe NetParameter with named layers and blobs.
class Proto {
public:
    // Writes seven bits per byte, lowest group first, with the top bit set on each byte that has a
    // successor. 300 becomes 0xAC 0x02: the low bits 0x2C with the top bit added, then 300 >> 7 =
    // 2. Zero still gives one byte.
    void varint(std::uint64_t value)
    {
        while (value >= 0x80) {
            m_bytes.push_back(char((value & 0x7f) | 0x80));
            value >>= 7;
        }
        m_bytes.push_back(char(value));
    }
    // Writes a length-delimited field: tag, length, then the data, which may itself be an encoded
    // message. The tag goes through varint because it can outgrow one byte: field 100 gives 100 <<
    // 3 | 2 = 802, written as 0xA2 0x06.
    void bytes(int field, const std::string& data)
    {
        varint(std::uint64_t(field) << 3 | 2);
        varint(data.size());
        m_bytes += data;
    }
    const std::string& data() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The number of values has to equal the product of the shape's dimensions; nothing here checks it.
struct Blob {
    std::vector<int> shape;
    std::vector<float> values;
};

std::string blobProto(const Blob& blob)
{
    // The dimensions are packed: bare varints in a row without tags of their own, wrapped once as
    // a single field of the shape message.
    Proto dims;
    for (const int dim : blob.shape)
        dims.varint(std::uint64_t(dim));
    Proto shape;
    shape.bytes(1, dims.data());
    std::string floats(blob.values.size() * sizeof(float), '\0');
    // The floats go out as they lie in memory, which is the wire format on a little-endian host.
    std::memcpy(floats.data(), blob.values.data(), floats.size());
    Proto proto;
    proto.bytes(5, floats);
    proto.bytes(7, shape.data());
    return proto.data();
}

// Each layer's name has to match its name in the prototxt, since that is how weights find their
// layer. Blob order counts too: weights first, then bias.
void writeCaffemodel(const std::string& path, const std::vector<std::pair<std::string, std::vector<Blob>>>& layers)
{
    Proto net;
    net.bytes(1, "generated");
    for (const auto& [name, blobs] : layers) {
        Proto layer;
        layer.bytes(1, name);
        for (const Blob& blob : blobs)
            layer.bytes(7, blobProto(blob));
        net.bytes(100, layer.data());
    }
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(net.data().data(), qint64(net.data().size()));
}

void writeText(const std::string& path, const QString& text)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

// Returns the first value given for name, quoted or bare, ending at a quote, white space or
// closing brace. A missing name gives an empty string, which toInt in the caller turns into 0.
QString field(const QString& block, const QString& name)
{
    const QRegularExpression re(name + QStringLiteral(R"(\s*:\s*['"]?([^'"\s}]+))"));
    const auto match = re.match(block);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Collects each quoted value of a repeated name in text order, so a layer with two bottom entries
// yields both. Bare values don't match, unlike in field.
QStringList fields(const QString& block, const QString& name)
{
    QStringList values;
    const QRegularExpression re(name + QStringLiteral(R"(\s*:\s*['"]([^'"]+)['"])"));
    for (auto it = re.globalMatch(block); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

}

namespace VisionFixtures {

QString modelDir()
{
    return QStringLiteral(VELMO_MODEL_DIR);
}

std::string modelPath(const char* name)
{
    return (modelDir() + QLatin1Char('/') + QLatin1String(name)).toStdString();
}

NetworkFiles writePaperNetwork(const QString& folder)
{
    NetworkFiles files{(folder + QStringLiteral("/paper.prototxt")).toStdString(),
                       (folder + QStringLiteral("/paper.caffemodel")).toStdString()};
    writeText(files.prototxt, QStringLiteral(R"(name: "PaperEdges"
input: "data"
input_dim: 1
input_dim: 3
input_dim: 300
input_dim: 300
layer { name: "score" type: "Convolution" bottom: "data" top: "score"
  convolution_param { num_output: 1 pad: 37 kernel_size: 5 } }
layer { name: "crop" type: "Crop" bottom: "score" bottom: "data" top: "cropped" }
layer { name: "sigmoid" type: "Sigmoid" bottom: "cropped" top: "sigmoid" }
)"));
    // The blob holds (pixel - mean) × 10 per channel: paper near 1400, the dim background below 400. The 5 × 5
    // window widens the marked area a little beyond the paper, as the real network's thick edges do.
    const float gain = 0.05f;
    // The 75 equal weights sum to gain, so the score is 0.05 × (mean of the window - 400). A
    // window full of paper gives 0.05 × (1400 - 400) = 50, which the sigmoid takes to almost 1; a
    // mean of 400 sits exactly at 0.5.
    writeCaffemodel(files.caffemodel, {{"score", {Blob{{1, 3, 5, 5}, std::vector<float>(75, gain / 75)},
                                                  Blob{{1}, {-gain * 400.0f}}}}});
    return files;
}

NetworkFiles writeWrongShapeNetwork(const QString& folder)
{
    NetworkFiles files{(folder + QStringLiteral("/wrong.prototxt")).toStdString(),
                       (folder + QStringLiteral("/wrong.caffemodel")).toStdString()};
    writeText(files.prototxt, QStringLiteral(R"(name: "NotAnEdgeNetwork"
input: "data"
input_dim: 1
input_dim: 3
input_dim: 300
input_dim: 300
layer { name: "halve" type: "Convolution" bottom: "data" top: "halve"
  convolution_param { num_output: 3 kernel_size: 2 stride: 2 } }
)"));
    // The weights number 3 outputs × 3 inputs × 2 × 2 = 36. With stride 2 and no padding, a 300
    // pixel side comes out as 150.
    writeCaffemodel(files.caffemodel, {{"halve", {Blob{{3, 3, 2, 2}, std::vector<float>(36, 0.1f)},
                                                  Blob{{3}, {0.0f, 0.0f, 0.0f}}}}});
    return files;
}

// Walks the prototxt from top to bottom and tracks how many channels each named blob has, since
// the weight shapes depend on it. A layer therefore has to follow the layers that produce its
// inputs; a blob not seen yet counts as 0 channels. One random generator serves all layers in
// turn, so the weights depend on the layer order as well as on the seed.
NetworkFiles writeSeededEdgeNetwork(const QString& folder, unsigned seed)
{
    NetworkFiles files{modelPath("deploy.prototxt"), (folder + QStringLiteral("/seeded.caffemodel")).toStdString()};
    QFile prototxt(QString::fromStdString(files.prototxt));
    prototxt.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(prototxt.readAll());
    std::map<QString, int> channels{{QStringLiteral("data"), 3}};
    std::mt19937 random(seed);
    std::vector<std::pair<std::string, std::vector<Blob>>> layers;
    const QRegularExpression layerStart(QStringLiteral(R"(layer\s*\{)"));
    for (auto it = layerStart.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        int depth = 0;
        int end = match.capturedStart();
        for (int i = match.capturedStart(); i < text.size(); ++i) {
            // Nested parameter blocks have braces of their own, so the layer ends where the depth
            // returns to 0, not at the first closing brace. The depth only drops on a closing
            // brace, because && skips the decrement for other characters.
            if (text[i] == QLatin1Char('{'))
                ++depth;
            else if (text[i] == QLatin1Char('}') && --depth == 0) {
                end = i;
                break;
            }
        }
        const QString block = text.mid(match.capturedStart(), end - match.capturedStart() + 1);
        const QString type = field(block, QStringLiteral("type"));
        const QStringList bottoms = fields(block, QStringLiteral("bottom"));
        const QString top = fields(block, QStringLiteral("top")).value(0);
        const int in = bottoms.isEmpty() ? 0 : channels[bottoms[0]];
        if (type == QLatin1String("Convolution") || type == QLatin1String("Deconvolution")) {
            const int out = field(block, QStringLiteral("num_output")).toInt();
            const int kernel = field(block, QStringLiteral("kernel_size")).toInt();
            // Caffe stores convolution weights with the output channels first and deconvolution
            // weights with the input channels first.
            const std::vector<int> shape = type == QLatin1String("Convolution")
                                               ? std::vector<int>{out, in, kernel, kernel}
                                               : std::vector<int>{in, out, kernel, kernel};
            Blob weights{shape, {}};
            const std::size_t count = std::size_t(shape[0]) * shape[1] * shape[2] * shape[3];
            // The spread shrinks with the number of inputs to each sum, which keeps activations at
            // a similar scale through a deep network. For 3 channels and a 3 × 3 kernel it is
            // sqrt(2 / 27), about 0.27.
            std::normal_distribution<float> normal(0.0f, std::sqrt(2.0f / float(in * kernel * kernel)));
            weights.values.resize(count);
            for (float& v : weights.values)
                v = normal(random);
            layers.push_back({field(block, QStringLiteral("name")).toStdString(),
                              {weights, Blob{{out}, std::vector<float>(std::size_t(out), 0.0f)}}});
            channels[top] = out;
        } else if (type == QLatin1String("Concat")) {
            // Concatenation joins along the channels, so inputs of 64 and 128 channels give 192.
            int sum = 0;
            for (const QString& bottom : bottoms)
                sum += channels[bottom];
            channels[top] = sum;
        } else {
            // The remaining layer types are taken to keep the channel count of their first input.
            channels[top] = in;
        }
    }
    writeCaffemodel(files.caffemodel, layers);
    return files;
}

// The corners have to come in the order of the source array below, top-left first and clockwise,
// or the page is mirrored or twisted. The same seed gives the same background.
SyntheticPage drawPage(cv::Size frameSize, const std::array<cv::Point2f, 4>& corners, unsigned seed)
{
    cv::RNG random(seed);
    cv::Mat noise(frameSize, CV_8UC3);
    random.fill(noise, cv::RNG::UNIFORM, cv::Scalar(40, 50, 60), cv::Scalar(110, 120, 130));
    cv::Mat frame;
    cv::GaussianBlur(noise, frame, cv::Size(0, 0), 3.0);
    const cv::Size pageSize(850, 1100);
    cv::Mat page(pageSize, CV_8UC3, cv::Scalar(245, 248, 250));
    // Subtracting y % 180 varies the line ends: they stop at x = 630, 750 and 690 for y = 120, 180
    // and 240, then repeat.
    for (int y = 120; y < pageSize.height - 120; y += 60)
        cv::line(page, cv::Point(100, y), cv::Point(pageSize.width - 100 - (y % 180), y), cv::Scalar(40, 40, 40), 6);
    const cv::Point2f source[4] = {cv::Point2f(0, 0), cv::Point2f(float(pageSize.width), 0),
                                   cv::Point2f(float(pageSize.width), float(pageSize.height)),
                                   cv::Point2f(0, float(pageSize.height))};
    const cv::Mat homography = cv::getPerspectiveTransform(source, corners.data());
    cv::Mat warped;
    cv::Mat mask;
    cv::warpPerspective(page, warped, homography, frameSize, cv::INTER_LINEAR);
    // Nearest-neighbour sampling keeps the mask at 0 or 255. Interpolated values would also count
    // as set and widen the area copied. Outside the page the mask is 0, so the background stays.
    cv::warpPerspective(cv::Mat(pageSize, CV_8UC1, cv::Scalar(255)), mask, homography, frameSize, cv::INTER_NEAREST);
    warped.copyTo(frame, mask);
    return {frame, corners};
}

// Expects a BGR image. Without any bright region it returns four points at (0, 0), which a caller
// can't tell from a real result by type.
std::array<cv::Point2f, 4> brightRegionCorners(const cv::Mat& image)
{
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    cv::Mat bright;
    cv::threshold(gray, bright, 200, 255, cv::THRESH_BINARY);
    // Closing fills dark gaps narrower than the 15 pixel square, so text lines neither split the
    // page nor cut into its outline.
    cv::morphologyEx(bright, bright, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(15, 15)));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bright, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::array<cv::Point2f, 4> corners{};
    if (contours.empty())
        return corners;
    const auto largest = std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    // Extremes of x + y and x - y are the corners of a roughly upright quadrilateral.
    const auto pick = [&](auto score) {
        return cv::Point2f(*std::max_element(largest->begin(), largest->end(),
                                             [&](const cv::Point& a, const cv::Point& b) { return score(a) < score(b); }));
    };
    corners[0] = pick([](const cv::Point& p) { return -(p.x + p.y); });
    corners[1] = pick([](const cv::Point& p) { return p.x - p.y; });
    corners[2] = pick([](const cv::Point& p) { return p.x + p.y; });
    corners[3] = pick([](const cv::Point& p) { return p.y - p.x; });
    return corners;
}

ResultRecorder& ResultRecorder::shared()
{
    static ResultRecorder recorder;
    return recorder;
}

// The pixels are cloned before the lock is taken, since the Mat built around them doesn't own
// them. A null pointer or an empty size is recorded as an empty Mat, so it still counts as a
// result.
void ResultRecorder::callback(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols)
{
    ResultRecorder& recorder = shared();
    cv::Mat copy;
    if (pixels && rows > 0 && cols > 0)
        copy = cv::Mat(rows, cols, CV_8UC3, pixels).clone();
    std::lock_guard lock(recorder.m_mutex);
    recorder.m_results.push_back(copy);
    recorder.m_changed.notify_all();
}

void ResultRecorder::reset()
{
    std::lock_guard lock(m_mutex);
    m_results.clear();
}

// The count runs from the last reset, not from this call. The predicate is tested before waiting,
// so results that arrived earlier satisfy it at once, and again after each wake-up.
bool ResultRecorder::waitFor(std::size_t count, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_results.size() >= count; });
}

// The returned list is a copy that later callbacks don't change, but its Mats share their pixels
// with the recorded ones.
std::vector<cv::Mat> ResultRecorder::results()
{
    std::lock_guard lock(m_mutex);
    return m_results;
}

}
