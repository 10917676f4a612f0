// One pass of the reply parse loop: cut a frame, repair it, parse it and decide what it reports.
#pragma once

#include <QJsonObject>
#include <QVector>

#include "ReplyMarkers.h"

class ReplyFramer;

class ReplyParser
{
public:
    // What a reply reports, in the order its signals are emitted; each is announced by the
    // marker of the same value.
    enum Kind
    {
        NetworkInfo = ReplyMarkers::Ip,
        Volume = ReplyMarkers::Volume,
        Version = ReplyMarkers::Type,
        VideoMap = ReplyMarkers::Video,
        InputState = ReplyMarkers::Input,
        AudioMap = ReplyMarkers::Audio,
        IrMap = ReplyMarkers::IR,
        InResolution = ReplyMarkers::In,
        OutResolution = ReplyMarkers::Out,
        Overlay = ReplyMarkers::Switch,
        KindCount
    };

    // The kinds of one reply, as a set of bits: a reply costs no list of its own.
    class Kinds
    {
    public:
        constexpr Kinds() = default;
        constexpr explicit Kinds(unsigned bits) : bits(bits & ((1u << KindCount) - 1)) {}

        bool isEmpty() const { return bits == 0; }
        int size() const { return __builtin_popcount(bits); }
        bool contains(Kind kind) const { return bits & (1u << kind); }
        // The kind of the lowest value; KindCount when there is none.
        Kind first() const { return bits ? Kind(__builtin_ctz(bits)) : KindCount; }
        unsigned mask() const { return bits; }
        bool operator==(const Kinds& other) const { return bits == other.bits; }
        bool operator!=(const Kinds& other) const { return bits != other.bits; }
        // In the order of their values, the order their signals are emitted in.
        operator QVector<Kind>() const
        {
            QVector<Kind> list;
            for (Kind kind : *this)
                list.append(kind);
            return list;
        }

        class const_iterator
        {
        public:
            explicit const_iterator(unsigned rest) : rest(rest) {}
            Kind operator*() const { return Kind(__builtin_ctz(rest)); }
            const_iterator& operator++()
            {
                rest &= rest - 1;
                return *this;
            }
            bool operator!=(const const_iterator& other) const { return rest != other.rest; }

        private:
            unsigned rest;
        };
        const_iterator begin() const { return const_iterator(bits); }
        const_iterator end() const { return const_iterator(0); }

    private:
        unsigned bits = 0;
    };

    struct Reply
    {
        QJsonObject object;
        Kinds kinds;
    };

    // Takes frames from the buffer until one parses: malformed ones are logged and dropped.
    // Returns false when no complete well-formed frame is left; the buffer's capacity is then
    // enforced.
    static bool parseNext(ReplyFramer& buffer, Reply* reply);

    // Repairs and parses one frame as cut from the buffer; a malformed one is logged and false.
    static bool parseFrame(const QByteArray& raw, Reply* reply);

    // The kinds whose marker text the repaired frame contains, anywhere and case-sensitively.
    static QVector<Kind> dispatch(const QByteArray& frame);

    // The kind a reply replaces whole when it reports nothing else: every value that kind
    // stands for is decoded from every such reply (routes and layout, volumes, output timings,
    // network settings, overlay settings), so of two such replies only the later one matters.
    // KindCount for any other reply.
    static Kind replacingKind(const Reply& reply);

private:
    static Kinds kindsOf(unsigned markers);
};
