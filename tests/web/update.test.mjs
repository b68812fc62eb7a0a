// A new build replaces the cached one: the next visit gets the new page, and the new worker takes
// over its own cache and removes the old one. The test serves its own copy of the build, so that it
// can change it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launch, newContext, waitReady } from "./lib/browser.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const server = process.env.QB_SERVER || join(root, "build", "release", "server", "quibrant-server");

function serve(dir) {
    return new Promise((resolve, reject) => {
        // From the repository's root, where the server finds its configuration (server/config).
        const child = spawn(server, ["--host", "127.0.0.1", "--port", "0", "--root", dir],
            { cwd: root, stdio: ["ignore", "pipe", "ignore"] });
        child.on("error", reject);
        child.on("exit", (code) => reject(new Error(`quibrant-server ended (${code}) before serving`)));
        child.stdout.on("data", (chunk) => {
            const m = /at (http:\/\/\S+)/.exec(String(chunk));
            if (m) resolve({ url: m[1], stop: () => child.kill("SIGTERM") });
        });
    });
}

// A "new build": the worker's cache name and the page change, as any rebuild with a change does.
function rebuild(dir) {
    const sw = join(dir, "sw.js");
    const text = readFileSync(sw, "utf8");
    const version = /quibrant-([0-9a-f]+)/.exec(text)[1];
    writeFileSync(sw, text.replace(`quibrant-${version}`, "quibrant-0000new0000"));
    const page = join(dir, "index.html");
    writeFileSync(page, readFileSync(page, "utf8").replace("<title>Quibrant</title>", "<title>Quibrant 2</title>"));
    rmSync(sw + ".gz", { force: true });
    rmSync(page + ".gz", { force: true });
    return version;
}

describe("updates", () => {
    let browser, dir, site;
    before(async () => {
        browser = await launch();
        dir = mkdtempSync(join(tmpdir(), "quibrant-update-"));
        cpSync(join(root, "build", "web", "dist"), dir, { recursive: true });
        site = await serve(dir);
    });
    after(async () => {
        if (browser) await browser.close();
        if (site) site.stop();
        rmSync(dir, { recursive: true, force: true });
        rmSync(dir + "-data", { recursive: true, force: true });
    });

    test("a new build replaces the cached one on the next visit", async () => {
        const context = await newContext(browser);
        const page = await context.newPage();
        await page.goto(site.url);
        await waitReady(page);
        await page.evaluate(() => navigator.serviceWorker.ready);
        const oldVersion = rebuild(dir);
        assert.deepEqual(await page.evaluate(() => caches.keys()), [`quibrant-${oldVersion}`]);

        await page.reload();
        await waitReady(page);
        assert.equal(await page.title(), "Quibrant 2", "the page comes from the network first");
        await page.waitForFunction(async () => {
            const keys = await caches.keys();
            return keys.length === 1 && keys[0] === "quibrant-0000new0000";
        }, null, { timeout: 10000 });

        // Offline, the next visit starts from the new cache.
        await context.setOffline(true);
        await page.reload();
        await waitReady(page);
        assert.equal(await page.title(), "Quibrant 2");
        await context.close();
    });
});
