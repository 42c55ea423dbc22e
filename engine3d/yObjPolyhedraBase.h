// What the two polyhedra (yObjPolyhedra, yObjZPolyhedra) share: the far-object
// fields, a point table, and a polygon table whose records hold the corners'
// indices, a material and texture anchors. Each type reads and writes its own
// points and what a polygon holds between its indices and its material, and
// places its points and draws each polygon in its own way.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine3d/yCamera.h"
#include "engine3d/yObjZPolygon.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"

// The fields of a polygon record that both types have; their records
// extend it.
struct yObjPolyhedraBasePoly {
    int count;
    int* indices;           // count indices into the point table, owned (malloc)
    yResTexture* material;  // one reference
    int anchorA;            // positions within indices
    int anchorB;
    yVector2 texA;  // (tu, tv) in texels
    yVector2 texB;
};

template <class Point, class Poly>
class yObjPolyhedraBase : public yObject {
public:
    // Frees tables that Unlink did not (an object destroyed without it).
    ~yObjPolyhedraBase() override
    {
        FreePolygons(&polys, &polyCount, false);
        free(points);
    }

    void Unlink() override
    {
        FreePolygons(&polys, &polyCount, true);
        free(points);
        points = nullptr;
        pointCount = 0;
        DropResRef(&replacement);
        yRes::Unlink();
    }

    void EnumRefs(yResRefCallback callback, void* context) override
    {
        yRes::EnumRefs(callback, context);
        if (replacement)
            callback(reinterpret_cast<yRes**>(&replacement), "obj", context);
        EnumPolygonMaterials(polys, polyCount, callback, context);
    }

    float detailFactor = 0.0f;
    float textureFactor = 0.0f;
    yObject* replacement = nullptr;  // optional, one reference
    int pointCount = 0;
    int polyCount = 0;
    Point* points = nullptr;  // owned (malloc)
    Poly* polys = nullptr;    // owned (malloc)

protected:
    // The whole record, the tables as ReadPolyhedronTables reads them:
    // readPoint reads one point, readFront a polygon's fields before its
    // material. Any failure unlinks the object.
    template <class ReadPoint, class ReadFront>
    bool ReadTables(yResFile* file, yInput* in, uint32_t pointBytes, uint32_t polyBytes,
                    ReadPoint readPoint, ReadFront readFront)
    {
        replacement = nullptr;
        points = nullptr;
        polys = nullptr;
        pointCount = polyCount = 0;
        if (!yRes::Read(file, in))
            return false;
        auto readPoly = [file, in, readFront](Poly* poly) {
            return readFront(poly) && ReadResRef(file, in, "texture", &poly->material) &&
                   ReadTextureAnchors(in, poly->count, &poly->anchorA, &poly->anchorB, &poly->texA,
                                      &poly->texB);
        };
        bool ok = ReadFarFields(file, in, &detailFactor, &textureFactor, &replacement) &&
                  ReadPolyhedronTables(in, pointBytes, polyBytes, &points, &pointCount, &polys,
                                       &polyCount, readPoint, readPoly);
        if (!ok)
            Unlink();
        return ok;
    }

    // Draws every polygon through drawPolygon(poly, vertices, transformed,
    // texturing), with the camera-space points (place gives one) in
    // transformed and the polygon's corners in vertices. 0 when the memory
    // stack refuses the frame.
    template <class Place, class DrawPolygon>
    int DrawPolygons(yCamera* camera, const yTransObj& toCamera, Place place,
                     DrawPolygon drawPolygon)
    {
        yStackFrame frame(camera->memoryStack, uint64_t(pointCount) * 24);
        if (!frame)
            return 0;
        yVector3* transformed = frame.As<yVector3>();
        yVector3* vertices = transformed + pointCount;
        for (int i = 0; i < pointCount; i++)
            transformed[i] = place(points[i]);
        bool texturing = camera->textureDistance * textureFactor >= toCamera.t.z;
        for (int i = 0; i < polyCount; i++) {
            const Poly& poly = polys[i];
            for (int k = 0; k < poly.count; k++)
                vertices[k] = transformed[poly.indices[k]];
            drawPolygon(poly, vertices, transformed, texturing);
        }
        return 1;
    }

    // The record as ReadTables reads it.
    template <class WritePoint, class WriteFront>
    bool WriteTables(yOutput* out, WritePoint writePoint, WriteFront writeFront)
    {
        yRes::Write(out);
        WriteFarFields(out, detailFactor, textureFactor, replacement);
        out->WriteWordLE(uint16_t(pointCount));
        for (int i = 0; i < pointCount; i++)
            writePoint(points[i]);
        out->WriteWordLE(uint16_t(polyCount));
        for (int i = 0; i < polyCount; i++) {
            const Poly& poly = polys[i];
            out->WriteWordLE(uint16_t(poly.count));
            for (int k = 0; k < poly.count; k++)
                out->WriteWordLE(uint16_t(poly.indices[k]));
            writeFront(poly);
            WriteResRef(out, poly.material);
            WriteTextureAnchors(out, poly.anchorA, poly.anchorB, poly.texA, poly.texB);
        }
        return out->ok != 0;
    }
};
